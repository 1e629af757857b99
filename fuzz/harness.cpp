// The fuzz frame. A harness, the replay tool and the sweep all go through
// run(): exit_program is caught by throwing from the exit hook, so the stack
// unwinds through every scope guard of the program (open files, the response
// file chain, heap blocks) exactly as far as the process exit would have left
// them to the system.
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "app/input.h"
#include "app/viewers.h"
#include "cmdline/response_file.h"
#include "kit/json.h"
#include "kit/json_lib.h"
#include "kit/output.h"

namespace fuzz {

namespace {

struct ExitCalled {
  int code;
};

// What the sink has seen: counts, the last byte (a CR may be split from its LF
// across two writes) and, for tests, the text itself.
struct SinkState {
  uint64_t bytes = 0;
  uint64_t lines = 0;
  char last = 0;
  bool keep = false;
  std::vector<char> text;
  bool json = false;      // the run writes JSON lines, which end in LF alone
  std::string json_text;  // what a JSON run wrote, parsed at its end
} g_sink;

// A JSON run with its text run (on by default; a test may turn it off).
bool g_json_runs = true;

// Every line leaves as CR LF: a LF without its CR or a CR without its LF is a
// fault of the output channel or of a viewer that wrote past it.
[[noreturn]] void line_end_fault(const char* what) {
  std::fprintf(stderr, "zinth fuzz frame: %s at output byte %llu\n", what,
               static_cast<unsigned long long>(g_sink.bytes));
  std::abort();
}

void sink_write(void*, const char* data, size_t len) {
  if (g_sink.json || json_mode()) {
    // The counts and the kept text stay those of the text run.
    g_sink.json_text.append(data, len);
    return;
  }
  for (size_t i = 0; i < len; ++i) {
    char c = data[i];
    if (g_sink.last == '\r' && c != '\n') line_end_fault("CR without LF");
    if (c == '\n') {
      if (g_sink.last != '\r') line_end_fault("LF without CR");
      ++g_sink.lines;
    }
    g_sink.last = c;
    ++g_sink.bytes;
  }
  if (g_sink.keep) g_sink.text.insert(g_sink.text.end(), data, data + len);
}

const OutSink kSink{sink_write, nullptr};

[[noreturn]] void throw_exit(int code) { throw ExitCalled{code}; }

void start_sink() {
  g_sink.bytes = g_sink.lines = 0;
  g_sink.last = 0;
  g_sink.text.clear();
}

[[noreturn]] void json_fault(const char* what, const std::string& line) {
  std::fprintf(stderr, "zinth fuzz frame: %s in the JSON line: %.400s\n", what, line.c_str());
  std::abort();
}

// The distinct JSON lines of the runs, written to a file while a test
// collects them. A line is known by a 64-bit hash of its bytes: the sweep's
// hundreds of thousands of documents are not held in memory, and a line taken
// for one seen before on a clash of hashes is a chance of about 1 in 10^9.
struct JsonCollector {
  std::FILE* out = nullptr;
  std::unordered_set<uint64_t> seen;
} g_collector;

void keep_json_lines(const std::string& text) {
  if (g_collector.out == nullptr) return;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + from, end - from);
    from = end + 1;
    if (!g_collector.seen.insert(std::hash<std::string_view>{}(line)).second) continue;
    std::fwrite(line.data(), 1, line.size(), g_collector.out);
    std::fputc('\n', g_collector.out);
  }
}

// Every line a JSON run writes is one whole JSON object with the envelope's
// members, and no viewer wrote out of order.
void check_json_lines(const std::string& text) {
  if (!text.empty() && text.back() != '\n') json_fault("no LF at the end", text);
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find('\n', from);
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    rapidjson::Document doc;
    doc.Parse(line.c_str(), line.size());
    if (doc.HasParseError()) json_fault(rapidjson::GetParseError_En(doc.GetParseError()), line);
    if (!doc.IsObject()) json_fault("not an object", line);
    for (const char* member : {"file", "size", "viewer", "format", "diagnostics"})
      if (!doc.HasMember(member)) json_fault("a member of the envelope missing", line);
    if (!doc["diagnostics"].IsArray()) json_fault("diagnostics that are no array", line);
  }
}

// Runs one body as a JSON run: the same input, the same switches, with -json.
int run_json(void (*body)(void* ctx), void* ctx);

}  // namespace

int run(void (*body)(void* ctx), void* ctx) {
  // The key wait of a fatal path must not wait for a terminal: with standard
  // input at /dev/null it prints its text and returns at once.
  static const bool kStdinQuiet = std::freopen("/dev/null", "r", stdin) != nullptr;
  (void)kStdinQuiet;
  WorkRec* outer = gpWork;
  gpWork = nullptr;
  if (g_sink.json)
    g_sink.json_text.clear();
  else
    start_sink();
  // A run is a text run or a JSON run from its start, whatever the one before
  // it (or a -json among its own arguments) left.
  json_set_mode(g_sink.json);
  const uint64_t misuses_before = json_misuses();
  if (!alloc_work()) {
    gpWork = outer;
    return -1;
  }
  set_work_defaults();
  gpWork->ghStdOut = 1;  // the sink stands in for standard output
  gpWork->gbStdOutReady = 1;
  response_files_reset();
  reset_viewer_state();  // the state every family keeps from one file to the next
  out_set_sink(&kSink);
  set_exit_hook(throw_exit);
  int code = kReturned;
  try {
    body(ctx);
    if (gpWork != nullptr) close_handle(&gpWork->ghOutFile);  // flushes the channel too
    free_work();
  } catch (const ExitCalled& e) {
    code = e.code;  // exit_program has flushed, closed and released
  }
  set_exit_hook(nullptr);
  out_set_sink(nullptr);
  const bool wrote_json = g_sink.json || json_mode();
  if (json_misuses() != misuses_before) {
    std::fprintf(stderr, "zinth fuzz frame: a viewer wrote its JSON account out of order\n");
    std::abort();
  }
  json_set_mode(false);
  if (wrote_json) {
    check_json_lines(g_sink.json_text);
    keep_json_lines(g_sink.json_text);
  } else if (g_sink.last == '\r') {
    line_end_fault("CR without LF at the end");
  }
  gpWork = outer;
  return code;
}

namespace {

int run_json(void (*body)(void* ctx), void* ctx) {
  g_sink.json = true;
  const int code = run(body, ctx);
  g_sink.json = false;
  return code;
}

// The text run, then (when JSON runs are on) the JSON run of the same body,
// which must end with the same code. Returns the text run's code.
template <typename F>
int run_both(F&& f) {
  const int code = run_with(f);
  if (!g_json_runs) return code;
  using Body = std::remove_reference_t<F>;
  const int json_code =
      run_json([](void* p) { (*static_cast<Body*>(p))(); }, const_cast<void*>(static_cast<const void*>(&f)));
  if (json_code != code) {
    std::fprintf(stderr, "zinth fuzz frame: the JSON run ended with %d, the text run with %d\n", json_code, code);
    std::abort();
  }
  return code;
}

// One file through the dispatcher, in a document of its own in a JSON run.
void dispatch_input(FileView* fv) {
  json_open_file(fv->pszName);
  json().set_size(fv->qwSize);
  dispatch_file(fv);
  json_close_file();
}

}  // namespace

InputFile::InputFile(const uint8_t* data, size_t size) : bytes_(data, data + size) {}

FileView* InputFile::view() {
  if (bytes_.empty() || gpWork == nullptr) return nullptr;
  FileView& fv = gpWork->fv;
  fv.pszName = "fuzz.input";
  fv.hFile = kNoHandle;
  fv.pText = gpWork->gcLineBuf;
  fv.qwSize = bytes_.size();
  fv.dwSizeLow = static_cast<uint32_t>(bytes_.size());
  fv.dwSizeHigh = 0;
  fv.dwSize = fv.dwLength = fv.dwSizeLow;
  fv.pData = fv.pView = bytes_.data();
  fv.hMapping = 1;
  return &fv;
}

int run_viewer(const ViewerRow& row, const uint8_t* data, size_t size) {
  return run_both([&] {
    select_viewer(row);
    InputFile file(data, size);
    if (FileView* fv = file.view()) dispatch_input(fv);
  });
}

namespace {

// Whether the input starts with the harness's whole-file marker.
bool starts_whole(const ModeByte& h, const uint8_t* data, size_t size) {
  if (h.whole == nullptr) return false;
  const size_t n = std::strlen(h.whole);
  return size >= n && std::memcmp(data, h.whole, n) == 0;
}

void run_mode_byte(const ModeByte& h, const uint8_t* data, size_t size) {
  if (size < 1) return;
  const bool whole = starts_whole(h, data, size);
  const uint8_t mode = whole ? h.whole_mode : data[0];
  if (!h.verbosity.empty()) gpWork->verbosity = h.verbosity[mode % h.verbosity.size()];
  select_viewer(*viewer_family(h.family));
  ModeFile file;
  file.bytes.assign(whole ? data : data + 1, data + size);
  if (h.prepare != nullptr && !h.prepare(mode, file)) return;
  InputFile input(file.bytes.data(), file.bytes.size());  // a block of exactly the file's size
  for (int pass = 0; pass < file.passes; ++pass) {
    FileView* fv = input.view();
    if (fv == nullptr) break;
    if (file.name != nullptr) fv->pszName = file.name;
    dispatch_input(fv);
  }
  if (h.finish != nullptr) h.finish();
}

}  // namespace

int run_viewer(const ModeByte& harness, const uint8_t* data, size_t size) {
  return run_both([&] { run_mode_byte(harness, data, size); });
}

int run_named(const ViewerRow& viewer, const char* path, int verbosity) {
  return run_both([&] {
    select_viewer(viewer);
    if (verbosity >= 0) gpWork->verbosity = verbosity;
    json_open_file(path);
    json().set_viewer(row_family(viewer));
    viewer.view_named(path);
    json_close_file();
  });
}

void json_runs(bool on) { g_json_runs = on; }

void collect_json_lines(std::FILE* out) {
  g_collector.out = out;
  g_collector.seen.clear();
}

uint64_t output_bytes() { return g_sink.bytes; }
uint64_t output_lines() { return g_sink.lines; }

void keep_output(bool on) { g_sink.keep = on; }
const std::vector<char>& last_output() { return g_sink.text; }

}  // namespace fuzz
