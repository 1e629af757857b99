// The document of one input: its envelope (file, size, viewer, format), the
// members its viewer writes, and the diagnostics of the walk.
#include "kit/json.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kit/heap_block.h"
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

void write_text(JsonWriter& w, std::string_view bytes) {
  if (w.PlainString(bytes)) return;
  if (utf8_well_formed(bytes)) {
    w.String(bytes.data(), static_cast<rapidjson::SizeType>(bytes.size()));
    return;
  }
  utf8_clean(bytes, g_scratch);
  w.String(g_scratch.data(), static_cast<rapidjson::SizeType>(g_scratch.size()));
}

void write_number(JsonWriter& w, uint64_t v) {
  if (v <= kJsonExactLimit) {
    w.Uint64(v);
    return;
  }
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(v));
  w.String(digits, static_cast<rapidjson::SizeType>(n));
}

}  // namespace

void* JsonAllocator::Malloc(size_t size) {
  if (size == 0) return nullptr;
  void* p = heap_resized(nullptr, size);
  if (p == nullptr) out_of_memory();
  return p;
}
void* JsonAllocator::Realloc(void* block, size_t, size_t new_size) {
  if (new_size == 0) {
    heap_release(block);
    return nullptr;
  }
  void* p = heap_resized(block, new_size);
  if (p == nullptr) out_of_memory();
  return p;
}
void JsonAllocator::Free(void* block) { heap_release(block); }

bool json_mode() { return g_json_mode; }
void json_set_mode(bool on) {
  g_json_mode = on;
  document().discard();
  g_pending_line.clear();
}
JsonOut& json() { return document(); }

// ---- the stream and the writer with its own nesting ----

void JsonStream::Flush() {
  if (used_ == 0) return;
  if (text_ != nullptr)
    text_->append(piece_, used_);
  else
    out_json_line(piece_, used_);
  used_ = 0;
}

JsonOut::JsonOut(bool to_channel) : stream_(to_channel ? nullptr : &text_), writer_(stream_) {}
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

void JsonOut::take(const char* format) {
  if (!open_ || !format_.empty() || format == nullptr || *format == '\0') return;
  format_ = format;
  taken_family_ = family_;
  start(taken_family_ != nullptr ? taken_family_ : "dump", format_.c_str());
}

// The envelope's head: from here on the members go out as they are written.
void JsonOut::start(const char* viewer, const char* format) {
  writer_.StartObject();
  levels_.push_back(Level::Object);
  writer_.Key("file");
  write_text(writer_, name_);
  writer_.Key("size");
  if (size_known_)
    write_number(writer_, size_);
  else
    writer_.Null();
  writer_.Key("viewer");
  writer_.String(viewer);
  writer_.Key("format");
  writer_.String(format);
}

void JsonOut::key(std::string_view name) {
  if (!open_ || format_.empty() || levels_.empty() || levels_.back() != Level::Object || key_pending_) {
    misuse();
    return;
  }
  writer_.PlainKey(name);
  key_pending_ = true;
}

void JsonOut::begin_object() {
  if (!value_allowed() || levels_.size() >= kMaxDepth) {
    misuse();
    return;
  }
  writer_.StartObject();
  levels_.push_back(Level::Object);
  key_pending_ = false;
}

void JsonOut::end_object() {
  if (!open_ || levels_.size() < 2 || levels_.back() != Level::Object) {
    misuse();
    return;
  }
  if (key_pending_) {
    misuse();
    writer_.Null();
  }
  writer_.EndObject();
  levels_.pop_back();
  after_value();
}

void JsonOut::begin_array() {
  if (!value_allowed() || levels_.size() >= kMaxDepth) {
    misuse();
    return;
  }
  writer_.StartArray();
  levels_.push_back(Level::Array);
  key_pending_ = false;
}

void JsonOut::end_array() {
  if (!open_ || levels_.size() < 2 || levels_.back() != Level::Array) {
    misuse();
    return;
  }
  writer_.EndArray();
  levels_.pop_back();
  after_value();
}

void JsonOut::number(uint64_t v) {
  if (!value_allowed()) return misuse();
  write_number(writer_, v);
  after_value();
}

void JsonOut::signed_number(int64_t v) {
  if (!value_allowed()) return misuse();
  const bool exact = v >= -static_cast<int64_t>(kJsonExactLimit) && v <= static_cast<int64_t>(kJsonExactLimit);
  if (exact) {
    writer_.Int64(v);
  } else {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(v));
    writer_.String(digits, static_cast<rapidjson::SizeType>(n));
  }
  after_value();
}

void JsonOut::boolean(bool v) {
  if (!value_allowed()) return misuse();
  writer_.Bool(v);
  after_value();
}

void JsonOut::real(double v) {
  if (!value_allowed()) return misuse();
  if (std::isfinite(v))
    writer_.Double(v);
  else
    writer_.Null();
  after_value();
}

void JsonOut::null() {
  if (!value_allowed()) return misuse();
  writer_.Null();
  after_value();
}

void JsonOut::text(std::string_view bytes) {
  if (!value_allowed()) return misuse();
  write_text(writer_, bytes);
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
  std::string utf8;
  utf16le_to_utf8(bytes, utf8);
  writer_.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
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
  writer_.Reset(stream_);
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
    writer_.Null();
    key_pending_ = false;
  }
  while (levels_.size() > 1) {
    if (levels_.back() == Level::Object)
      writer_.EndObject();
    else
      writer_.EndArray();
    levels_.pop_back();
  }
  writer_.Key("diagnostics");
  writer_.StartArray();
  auto put = [&](bool placed, uint64_t offset, std::string_view message) {
    writer_.StartObject();
    writer_.Key("offset");
    if (placed)
      write_number(writer_, offset);
    else
      writer_.Null();
    writer_.Key("message");
    writer_.String(message.data(), static_cast<rapidjson::SizeType>(message.size()));
    writer_.EndObject();
  };
  for (const Diagnostic& diag : diagnostics_) put(diag.placed, diag.offset, diag.message);
  if (misused_) put(false, 0, "INTERNAL: the JSON account was written out of order; parts of it were dropped!");
  if (dropped_ != 0) {
    char note[96];
    std::snprintf(note, sizeof note, "%llu more diagnostics are not listed.",
                  static_cast<unsigned long long>(dropped_));
    put(false, 0, note);
  }
  writer_.EndArray();
  writer_.EndObject();
  stream_.Put('\n');
  stream_.Flush();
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
