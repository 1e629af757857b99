// The output channel. Pieces are collected in one large buffer and written in
// big writes to each stream; the bytes and their order are those that writing
// piece by piece would give, and the buffer is emptied before the output file
// changes, before the key wait and on every exit path.
#include "kit/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/json.h"
#include "platform/platform.h"

namespace {

constexpr size_t kBufSize = 1u << 20;
constexpr size_t kFlushAt = kBufSize - size_t{64} * 1024;

char g_buf[kBufSize];
size_t g_used = 0;
const OutSink* g_sink = nullptr;
bool g_stdout_gone = false;  // the reader of standard output has gone away
void (*g_exit_hook)(int) = nullptr;

char g_message[18192];
char g_line[1024];

bool handle_ok(Handle h) { return h != kNoHandle; }

void write_streams(const char* data, size_t len) {
  if (len == 0 || gpWork == nullptr) return;
  if (g_sink != nullptr) {
    if (handle_ok(gpWork->ghStdOut)) g_sink->write(g_sink->ctx, data, len);
  } else if (handle_ok(gpWork->ghStdOut) && !g_stdout_gone) {
    // A failed write to standard output is ignored, and the next piece is
    // offered to it all the same, unless its reader has gone for good (a pipe
    // closed early); the run goes on for the output file.
    if (plat::write_all(gpWork->ghStdOut, data, len) != len && plat::reader_gone(gpWork->ghStdOut))
      g_stdout_gone = true;
  }
  if (handle_ok(gpWork->ghOutFile)) {
    if (plat::write_all(gpWork->ghOutFile, data, len) != len) {
      plat::close_file(gpWork->ghOutFile);
      gpWork->ghOutFile = kNoHandle;
    }
  }
}

inline void ensure_room(size_t n) {
  if (g_used + n > kBufSize) out_flush();
}

}  // namespace

bool out_discarded() {
  if (gpWork == nullptr || g_sink != nullptr) return false;
  return (!handle_ok(gpWork->ghStdOut) || g_stdout_gone) && !handle_ok(gpWork->ghOutFile);
}

void out_drop_pending() { g_used = 0; }

void out_flush() {
  write_streams(g_buf, g_used);
  g_used = 0;
}

char* out_reserve(size_t n) {
  ensure_room(n);
  return g_buf + g_used;
}

void out_commit(char* end) {
  if (json_mode()) {
    // The JSON form takes the text in place of the streams.
    json_take_text(g_buf + g_used, static_cast<size_t>(end - (g_buf + g_used)));
    return;
  }
  g_used = static_cast<size_t>(end - g_buf);
  if (g_used >= kFlushAt) out_flush();
}

int out_text(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  if (json_mode()) {
    json_take_text(text, std::strlen(text));
    return 1;
  }
  if (out_discarded()) {
    g_used = 0;
    return 1;
  }
  // Line-end repair: a LF without a CR before it gets one; a CR without a LF
  // after it becomes CR LF.
  char prev = 0;
  for (const char* p = text; *p != '\0';) {
    ensure_room(4096);
    char* d = g_buf + g_used;
    char* stop = d + 4096 - 2;
    while (*p != '\0' && d < stop) {
      char c = *p++;
      if (c == '\n') {
        if (prev != '\r') *d++ = '\r';
        *d++ = '\n';
      } else if (c == '\r') {
        *d++ = '\r';
        if (*p != '\n') {
          *d++ = '\n';
          c = '\n';
        }
      } else {
        *d++ = c;
      }
      prev = c;
    }
    out_commit(d);
  }
  return 1;
}

void out_json_line(const char* data, size_t len) {
  if (out_discarded()) return;
  if (g_used == 0 && len >= kFlushAt) {
    write_streams(data, len);  // a whole piece of a document: no copy first
    return;
  }
  while (len != 0) {
    const size_t room = kBufSize - g_used;
    if (room == 0) {
      out_flush();
      continue;
    }
    const size_t n = len < room ? len : room;
    std::memcpy(g_buf + g_used, data, n);
    g_used += n;
    data += n;
    len -= n;
  }
  if (g_used >= kFlushAt) out_flush();
}

int out_message(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(g_message, sizeof g_message, fmt, ap);
  va_end(ap);
  if (n < 0) return 0;
  out_text(g_message);
  return n < static_cast<int>(sizeof g_message) ? n : static_cast<int>(sizeof g_message) - 1;
}

void out_line(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(g_line, sizeof g_line, fmt, ap);
  va_end(ap);
  out_message("%s\r\n", g_line);
}

void init_std_output() {
  if (gpWork->gbStdOutFailed || gpWork->gbStdOutReady) return;
  gpWork->ghStdOut = plat::std_output();
  if (!handle_ok(gpWork->ghStdOut)) {
    gpWork->gbStdOutFailed = 1;
    std::fputs("\nERROR: Get STD_OUTPUT_HANDLE FAILED!!!\r\n", stdout);
    std::fflush(stdout);
  } else {
    plat::widen_pipe(gpWork->ghStdOut, kBufSize);
  }
  gpWork->gbStdOutReady = 1;
}

Handle create_file(const char* name) { return plat::create_file(name); }

int open_output_file(const char* name, Handle* slot, int append) {
  out_flush();  // what was printed before the switch stays out of the file
  Handle h;
  if (append) {
    h = plat::open_existing(name, true);
    if (handle_ok(h) && !plat::seek_to_end(h)) {
      plat::close_file(h);
      h = kNoHandle;
    }
  } else {
    h = create_file(name);
  }
  if (!handle_ok(h)) return 0;
  *slot = h;
  return 1;
}

int write_text_file(Handle* slot, const char* text) {
  if (slot == nullptr || !handle_ok(*slot) || text == nullptr || *text == '\0') return 0;
  size_t len = std::strlen(text);
  if (plat::write_all(*slot, text, len) != len) {
    plat::close_file(*slot);
    *slot = kNoHandle;
    return 0;
  }
  return static_cast<int>(len);
}

int close_handle(Handle* slot) {
  out_flush();
  if (slot == nullptr || !handle_ok(*slot)) {
    if (slot) *slot = kNoHandle;
    return 0;
  }
  plat::close_file(*slot);
  *slot = kNoHandle;
  return 1;
}

void out_set_sink(const OutSink* sink) {
  out_flush();
  g_sink = sink;
  g_stdout_gone = false;
}

void set_exit_hook(void (*hook)(int code)) { g_exit_hook = hook; }

void exit_program(int code) {
  // A run that ends inside an input still gives that input's document, with
  // what was read before the end.
  static bool g_closing = false;
  if (!g_closing) {
    g_closing = true;
    json_close_file();
    g_closing = false;
  }
  out_flush();
  // The output file is closed here rather than left to the system, so that a
  // run ended through the exit hook keeps no descriptor open.
  if (gpWork != nullptr && gpWork->gcOutFile[0] != '\0') close_handle(&gpWork->ghOutFile);
  free_work();
  if (g_exit_hook != nullptr) {
    g_exit_hook(code);
    std::abort();  // a hook must not return
  }
  std::exit(code);
}
