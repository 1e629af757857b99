// The document of one input: its envelope (file, size, viewer, format), the
// members its viewer writes, and the diagnostics of the walk.
#include "kit/json.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kit/heap_block.h"
#include "kit/json_lib.h"
#include "kit/json_text.h"
#include "kit/output.h"
#include "kit/work.h"
#include "platform/platform.h"

namespace {

constexpr size_t kMaxDepth = 200;
// The diagnostics kept per document; past them only their count is noted.
constexpr size_t kMaxDiagnostics = 10000;
// How far back a printed warning looks for the diagnostic its viewer wrote
// for it, so that one event is listed once.
constexpr size_t kPairWindow = 16;
// A printed line longer than this is cut when it becomes a diagnostic.
constexpr size_t kMaxLine = 4096;

bool g_json_mode = false;
uint64_t g_misuses = 0;
// The document of the input at hand (one access point; made on first use).
JsonOut& document() {
  static JsonOut g_doc(true);
  return g_doc;
}
std::string g_pending_line;  // the printed text since the last line end
std::string g_scratch;       // cleaned text on its way to a writer

bool starts_with_nocase(std::string_view s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// A printed line is a diagnostic when it begins with "error" or "warning"
// (in any case) or holds "ERROR:" or "WARNING:".
bool is_diagnostic_line(std::string_view line) {
  size_t first = 0;
  while (first < line.size() && (line[first] == ' ' || line[first] == '\t' || line[first] == '*')) ++first;
  const std::string_view rest = line.substr(first);
  return starts_with_nocase(rest, "error") || starts_with_nocase(rest, "warning") ||
         line.find("ERROR:") != std::string_view::npos || line.find("WARNING:") != std::string_view::npos;
}

void take_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (document().is_open() && !line.empty() && is_diagnostic_line(line)) document().diagnostic(line);
}

void write_error_stream(const char* text, size_t len) {
  const int fd = plat::std_error();
  if (fd != kNoHandle) plat::write_all(fd, text, len);
}

// What a byte of a text asks of the writer: nothing, an escape, or a look at
// its UTF-8 sequence.
enum : uint8_t { kPlainByte = 0, kEscapeByte = 1, kWideByte = 2 };
constexpr auto kByteClass = [] {
  struct Table {
    uint8_t of[256];
  } t{};
  for (int c = 0; c < 256; ++c) {
    if (c < 0x20 || c == '"' || c == '\\')
      t.of[c] = kEscapeByte;
    else if (c >= 0x80)
      t.of[c] = kWideByte;
  }
  return t;
}();

constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;

// True when one of eight bytes asks for more than a copy: a byte below 0x20,
// '"', '\\' or one from 0x80 on (each test is exact for the word as a whole).
constexpr bool word_asks(uint64_t x) {
  const uint64_t quote = x ^ (kOnes * '"'), backslash = x ^ (kOnes * '\\');
  const uint64_t low = (x - kOnes * 0x20) & ~x;
  const uint64_t quotes = (quote - kOnes) & ~quote, backslashes = (backslash - kOnes) & ~backslash;
  return ((low | quotes | backslashes | x) & kHighs) != 0;
}

uint64_t load8(const char* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}
uint32_t load4(const char* p) {
  uint32_t x;
  std::memcpy(&x, p, 4);
  return x;
}

// True when the text goes out as it is: ASCII from 0x20 on without '"' and '\\'
// (DEL too); eight bytes at a time, the last word overlapping the one before.
bool plain_bytes(const char* s, size_t n) {
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
      if (word_asks(load8(s + i))) return false;
    return i == n || !word_asks(load8(s + n - 8));
  }
  if (n >= 4) return !word_asks(load4(s) | uint64_t{load4(s + n - 4)} << 32);
  for (size_t i = 0; i < n; ++i)
    if (kByteClass.of[static_cast<unsigned char>(s[i])] != kPlainByte) return false;
  return true;
}

// A copy of n bytes; a short one takes no call.
void copy_bytes(char* d, const char* s, size_t n) {
  if (n > 16) {
    std::memcpy(d, s, n);
  } else if (n >= 8) {
    const uint64_t head = load8(s), tail = load8(s + n - 8);
    std::memcpy(d, &head, 8);
    std::memcpy(d + n - 8, &tail, 8);
  } else if (n >= 4) {
    const uint32_t head = load4(s), tail = load4(s + n - 4);
    std::memcpy(d, &head, 4);
    std::memcpy(d + n - 4, &tail, 4);
  } else if (n > 0) {
    d[0] = s[0];
    if (n > 1) d[1] = s[1];
    if (n > 2) d[2] = s[2];
  }
}

// The library's memory for the escaped texts: a failed allocation ends the
// run as every other failed allocation does.
struct EscapeAllocator {
  [[maybe_unused]] static constexpr bool kNeedFree = true;
  void* Malloc(size_t size) {
    if (size == 0) return nullptr;
    void* p = heap_resized(nullptr, size);
    if (p == nullptr) out_of_memory();
    return p;
  }
  void* Realloc(void* block, size_t, size_t new_size) {
    if (new_size == 0) {
      heap_release(block);
      return nullptr;
    }
    void* p = heap_resized(block, new_size);
    if (p == nullptr) out_of_memory();
    return p;
  }
  static void Free(void* block) { heap_release(block); }
};
using EscapeBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, EscapeAllocator>;
using EscapeWriter = rapidjson::Writer<EscapeBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, EscapeAllocator>;

// A text that needs escapes, quoted and escaped by the library.
std::string_view library_escaped(std::string_view bytes) {
  static EscapeBuffer g_escaped;
  g_escaped.Clear();
  EscapeWriter writer(g_escaped);
  writer.String(bytes.data(), static_cast<rapidjson::SizeType>(bytes.size()));
  return {g_escaped.GetString(), g_escaped.GetSize()};
}

}  // namespace

bool json_mode() { return g_json_mode; }
void json_set_mode(bool on) {
  g_json_mode = on;
  document().discard();
  g_pending_line.clear();
}
JsonOut& json() { return document(); }

// ---- the stream and the writer with its own nesting ----

void JsonStream::flush() {
  if (used_ == 0) return;
  if (text_ != nullptr)
    text_->append(piece_.get(), used_);
  else
    out_json_line(piece_.get(), used_);
  used_ = 0;
}

JsonOut::JsonOut(bool to_channel) : stream_(to_channel ? nullptr : &text_) {}
JsonOut::~JsonOut() = default;

bool JsonOut::value_allowed() {
  if (!open_ || format_.empty() || levels_.empty()) return false;
  if (levels_.back() == Level::Array) return true;
  return key_pending_;
}

void JsonOut::after_value() { key_pending_ = false; }

void JsonOut::misuse() {
  misused_ = true;
  ++g_misuses;
}

uint64_t json_misuses() { return g_misuses; }

// ---- the writing ----

void JsonOut::open_level(Level level) {
  separate();
  stream_.put(level == Level::Object ? '{' : '[');
  levels_.push_back(level);
  comma_ = false;
}

void JsonOut::close_level() {
  stream_.put(levels_.back() == Level::Object ? '}' : ']');
  levels_.pop_back();
  comma_ = true;
}

// A key of plain ASCII goes out as it is; any other is escaped byte by byte
// (a key is the program's own text, never cleaned).
void JsonOut::put_key(std::string_view name) {
  if (name.size() <= kShortText && plain_bytes(name.data(), name.size())) {
    char* p = stream_.room(name.size() + 4);
    if (comma_) *p++ = ',';
    *p++ = '"';
    copy_bytes(p, name.data(), name.size());
    p += name.size();
    *p++ = '"';
    *p++ = ':';
    stream_.commit(p);
  } else {
    separate();
    put_escaped(name);
    stream_.put(':');
  }
  comma_ = false;
}

// The text between quotes, its quotes, backslashes and control bytes escaped
// by RapidJSON's writer.
void JsonOut::put_escaped(std::string_view bytes) {
  const std::string_view quoted = library_escaped(bytes);
  stream_.write(quoted.data(), quoted.size());
}

// A plain text goes out as it is.
bool JsonOut::put_plain(std::string_view bytes) {
  if (bytes.size() > kShortText || !plain_bytes(bytes.data(), bytes.size())) return false;
  char* p = stream_.room(bytes.size() + 3);
  if (comma_) *p++ = ',';
  *p++ = '"';
  copy_bytes(p, bytes.data(), bytes.size());
  p += bytes.size();
  *p++ = '"';
  stream_.commit(p);
  comma_ = true;
  return true;
}

void JsonOut::put_string(std::string_view bytes) {
  if (put_plain(bytes)) return;
  separate();
  put_escaped(bytes);
}

void JsonOut::put_text(std::string_view bytes) {
  if (put_plain(bytes)) return;
  if (!utf8_well_formed(bytes)) {
    utf8_clean(bytes, g_scratch);
    bytes = g_scratch;
  }
  separate();
  put_escaped(bytes);
}

// A number in one byte, with its separator: the commonest number of all.
void JsonOut::put_digit(unsigned digit) {
  char* p = stream_.room(2);
  if (comma_) *p++ = ',';
  *p++ = static_cast<char>('0' + digit);
  stream_.commit(p);
  comma_ = true;
}

void JsonOut::put_number(uint64_t v) {
  if (v < 10) return put_digit(static_cast<unsigned>(v));
  separate();
  char* p = stream_.room(24);
  if (v > kJsonExactLimit) *p++ = '"';
  p = rapidjson::internal::u64toa(v, p);
  if (v > kJsonExactLimit) *p++ = '"';
  stream_.commit(p);
}

void JsonOut::put_signed(int64_t v) {
  if (v >= 0) return put_number(static_cast<uint64_t>(v));
  separate();
  const bool exact = v >= -static_cast<int64_t>(kJsonExactLimit);
  char* p = stream_.room(24);
  if (!exact) *p++ = '"';
  p = rapidjson::internal::i64toa(v, p);
  if (!exact) *p++ = '"';
  stream_.commit(p);
}

// ---- the calls of the viewers ----

void JsonOut::take(const char* format) {
  if (!open_ || !format_.empty() || format == nullptr || *format == '\0') return;
  format_ = format;
  taken_family_ = family_;
  start(taken_family_ != nullptr ? taken_family_ : "dump", format_.c_str());
}

// The envelope's head: from here on the members go out as they are written.
void JsonOut::start(const char* viewer, const char* format) {
  open_level(Level::Object);
  put_key("file");
  put_text(name_);
  put_key("size");
  if (size_known_)
    put_number(size_);
  else
    put_literal("null");
  put_key("viewer");
  put_string(viewer);
  put_key("format");
  put_string(format);
}

void JsonOut::key(std::string_view name) {
  if (!open_ || format_.empty() || levels_.empty() || levels_.back() != Level::Object || key_pending_) {
    misuse();
    return;
  }
  key_pending_ = true;
  // The common key: 4 to 16 bytes of plain ASCII, read as two overlapping
  // words that are tested and then stored as they are.
  const size_t n = name.size();
  const char* s = name.data();
  if (n >= 8 && n <= 16) {
    const uint64_t head = load8(s), tail = load8(s + n - 8);
    if (word_asks(head) || word_asks(tail)) return put_key(name);
    char* p = open_key(n);
    std::memcpy(p, &head, 8);
    std::memcpy(p + n - 8, &tail, 8);
    close_key(p + n);
  } else if (n >= 4 && n < 8) {
    const uint32_t head = load4(s), tail = load4(s + n - 4);
    if (word_asks(head | uint64_t{tail} << 32)) return put_key(name);
    char* p = open_key(n);
    std::memcpy(p, &head, 4);
    std::memcpy(p + n - 4, &tail, 4);
    close_key(p + n);
  } else {
    put_key(name);
  }
}

void JsonOut::key(JsonKey name) {
  if (!open_ || format_.empty() || levels_.empty() || levels_.back() != Level::Object || key_pending_) {
    misuse();
    return;
  }
  key_pending_ = true;
  if (name.size() > kShortText) return put_key(std::string_view(name.data(), name.size()));
  char* p = open_key(name.size());
  copy_bytes(p, name.data(), name.size());
  close_key(p + name.size());
}

bool JsonOut::number_field(JsonKey name, uint64_t v) {
  if (!key_allowed() || v > kJsonExactLimit || name.size() > kShortText) return false;
  char* p = open_key(name.size() + 20);
  copy_bytes(p, name.data(), name.size());
  p += name.size();
  *p++ = '"';
  *p++ = ':';
  if (v < 10)
    *p++ = static_cast<char>('0' + v);
  else
    p = rapidjson::internal::u64toa(v, p);
  stream_.commit(p);
  comma_ = true;
  return true;
}

bool JsonOut::text_field(JsonKey name, std::string_view bytes) {
  if (!key_allowed() || name.size() > kShortText || bytes.size() > kShortText ||
      !plain_bytes(bytes.data(), bytes.size()))
    return false;
  char* p = open_key(name.size() + bytes.size() + 3);
  copy_bytes(p, name.data(), name.size());
  p += name.size();
  *p++ = '"';
  *p++ = ':';
  *p++ = '"';
  copy_bytes(p, bytes.data(), bytes.size());
  p += bytes.size();
  *p++ = '"';
  stream_.commit(p);
  comma_ = true;
  return true;
}

// Room for a key of n bytes with its separator and quotes: where its bytes go.
char* JsonOut::open_key(size_t n) {
  char* p = stream_.room(n + 4);
  if (comma_) *p++ = ',';
  *p++ = '"';
  return p;
}

void JsonOut::close_key(char* end) {
  *end++ = '"';
  *end++ = ':';
  stream_.commit(end);
  comma_ = false;
}

void JsonOut::begin_object() {
  if (!value_allowed() || levels_.size() >= kMaxDepth) {
    misuse();
    return;
  }
  open_level(Level::Object);
  key_pending_ = false;
}

void JsonOut::end_object() {
  if (!open_ || levels_.size() < 2 || levels_.back() != Level::Object) {
    misuse();
    return;
  }
  if (key_pending_) {
    misuse();
    put_literal("null");
  }
  close_level();
  after_value();
}

void JsonOut::begin_array() {
  if (!value_allowed() || levels_.size() >= kMaxDepth) {
    misuse();
    return;
  }
  open_level(Level::Array);
  key_pending_ = false;
}

void JsonOut::end_array() {
  if (!open_ || levels_.size() < 2 || levels_.back() != Level::Array) {
    misuse();
    return;
  }
  close_level();
  after_value();
}

void JsonOut::number(uint64_t v) {
  if (!value_allowed()) return misuse();
  put_number(v);
  after_value();
}

void JsonOut::signed_number(int64_t v) {
  if (!value_allowed()) return misuse();
  put_signed(v);
  after_value();
}

void JsonOut::boolean(bool v) {
  if (!value_allowed()) return misuse();
  put_literal(v ? "true" : "false");
  after_value();
}

void JsonOut::real(double v) {
  if (!value_allowed()) return misuse();
  if (std::isfinite(v)) {
    separate();
    char* p = stream_.room(32);
    stream_.commit(rapidjson::internal::dtoa(v, p));
  } else {
    put_literal("null");
  }
  after_value();
}

void JsonOut::null() {
  if (!value_allowed()) return misuse();
  put_literal("null");
  after_value();
}

void JsonOut::text(std::string_view bytes) {
  if (!value_allowed()) return misuse();
  put_text(bytes);
  after_value();
}

void JsonOut::text(ByteView bytes) {
  text(std::string_view(reinterpret_cast<const char*>(bytes.ptr), static_cast<size_t>(bytes.size)));
}

void JsonOut::text(const char* nul_terminated) {
  if (nul_terminated == nullptr) return null();
  text(std::string_view(nul_terminated));
}

void JsonOut::text_utf16le(ByteView bytes) {
  if (!value_allowed()) return misuse();
  utf16le_to_utf8(bytes, g_scratch);
  put_string(g_scratch);
  after_value();
}

// ---- diagnostics ----

void JsonOut::add_diagnostic(bool placed, uint64_t offset, std::string_view message) {
  if (!open_) return;
  // One event, listed once: the line a viewer prints pairs with the
  // diagnostic it wrote for it, whichever came first.
  const size_t n = diagnostics_.size();
  for (size_t back = 1; back <= kPairWindow && back <= n; ++back) {
    Diagnostic& d = diagnostics_[n - back];
    if (d.paired || d.placed == placed || d.message != message) continue;
    d.paired = true;
    if (placed) {
      d.placed = true;
      d.offset = offset;
    }
    return;
  }
  if (n >= kMaxDiagnostics) {
    ++dropped_;
    return;
  }
  std::string text;
  utf8_clean(message, text);
  diagnostics_.push_back(Diagnostic{placed, offset, std::move(text), false});
}

void JsonOut::diagnostic(uint64_t offset, std::string_view message) { add_diagnostic(true, offset, message); }
void JsonOut::diagnostic(std::string_view message) { add_diagnostic(false, 0, message); }

// ---- the document ----

void JsonOut::open(const char* name) {
  discard();
  stream_.ready();
  open_ = true;
  name_ = name != nullptr ? name : "";
}

void JsonOut::set_size(uint64_t size) {
  size_ = size;
  size_known_ = true;
}

void JsonOut::reset() {
  open_ = false;
  misused_ = false;
  size_known_ = false;
  key_pending_ = false;
  size_ = 0;
  dropped_ = 0;
  levels_.clear();
  name_.clear();
  format_.clear();
  family_ = nullptr;
  taken_family_ = nullptr;
  diagnostics_.clear();
  comma_ = false;
}

void JsonOut::discard() {
  if (open_ && !format_.empty()) {
    finish();  // its head has gone out: it is ended, not dropped
    return;
  }
  reset();
  text_.clear();
}

std::string JsonOut::finish() {
  if (!open_) return std::string();
  if (format_.empty()) start(size_known_ ? "dump" : "none", size_known_ ? "bytes" : "none");
  // A walk that ended early leaves its arrays and objects open: they are
  // closed here, innermost first.
  if (key_pending_) {
    put_literal("null");
    key_pending_ = false;
  }
  while (levels_.size() > 1) close_level();
  put_key("diagnostics");
  open_level(Level::Array);
  auto put = [&](bool placed, uint64_t offset, std::string_view message) {
    open_level(Level::Object);
    put_key("offset");
    if (placed)
      put_number(offset);
    else
      put_literal("null");
    put_key("message");
    put_string(message);
    close_level();
  };
  for (const Diagnostic& diag : diagnostics_) put(diag.placed, diag.offset, diag.message);
  if (misused_) put(false, 0, "INTERNAL: the JSON account was written out of order; parts of it were dropped!");
  if (dropped_ != 0) {
    char note[96];
    std::snprintf(note, sizeof note, "%llu more diagnostics are not listed.",
                  static_cast<unsigned long long>(dropped_));
    put(false, 0, note);
  }
  close_level();
  close_level();
  stream_.put('\n');
  stream_.flush();
  reset();
  std::string line;
  line.swap(text_);
  return line;
}

// ---- the run's side ----

void json_take_text(const char* text, size_t len) {
  if (!document().is_open()) {
    write_error_stream(text, len);
    return;
  }
  for (size_t i = 0; i < len; ++i) {
    const char c = text[i];
    if (c == '\n') {
      take_line(g_pending_line);
      g_pending_line.clear();
    } else if (g_pending_line.size() < kMaxLine) {
      g_pending_line.push_back(c);
    }
  }
}

void json_open_file(const char* name) {
  if (!g_json_mode) return;
  if (document().is_open()) json_close_file();
  g_pending_line.clear();
  document().open(name);
}

void json_close_file() {
  if (!g_json_mode || !document().is_open()) return;
  if (!g_pending_line.empty()) {
    take_line(g_pending_line);
    g_pending_line.clear();
  }
  document().finish();
}
