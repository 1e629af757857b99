// The JSON form of a run (-json): one document per input file, written on
// one line (JSON Lines). The dispatcher opens a document when an input is
// taken up and closes it when the input is done; the viewer that recognises
// the file takes it (`take`), then writes the members of its account. Every
// text line the viewers print meanwhile is dropped by the output channel;
// lines that are warnings or errors become diagnostics. The writer keeps the
// nesting itself, so that a walk that ends early still gives a whole document
// and a call out of order is dropped (and noted); it writes the punctuation,
// keys and texts straight into its stream (the escapes are RapidJSON's) and
// has RapidJSON's routines format the numbers.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kit/byteview.h"

// Where a document goes as it is written: the output channel, in pieces of
// kPiece bytes (a document of any size never sits whole in memory; a whole
// piece goes out as one write), or a text (for tests).
class JsonStream {
 public:
  static constexpr size_t kPiece = size_t{1} << 20;
  explicit JsonStream(std::string* text) : text_(text) {}
  ~JsonStream() = default;
  JsonStream(const JsonStream&) = delete;
  JsonStream& operator=(const JsonStream&) = delete;
  void put(char c) {
    if (used_ == kPiece) flush();
    piece_[used_++] = c;
  }
  void write(const char* data, size_t n) {
    if (n == 0) return;  // an empty text may have no bytes at all
    if (n > kPiece - used_) {
      for (size_t i = 0; i < n; ++i) put(data[i]);
      return;
    }
    std::memcpy(piece_.get() + used_, data, n);
    used_ += n;
  }
  // Room for n bytes (at most kPiece) written in place, then handed back
  // with the end of what was written.
  char* room(size_t n) {
    if (n > kPiece - used_) flush();
    return piece_.get() + used_;
  }
  void commit(const char* end) { used_ = static_cast<size_t>(end - piece_.get()); }
  void flush();  // hands what is held to its target
  // Makes the piece, before a document is written (a run without one never
  // asks for its memory).
  void ready() {
    if (!piece_) piece_ = std::make_unique_for_overwrite<char[]>(kPiece);
  }

 private:
  std::string* text_;
  size_t used_ = 0;
  std::unique_ptr<char[]> piece_;
};

// The largest integer a JSON reader takes exactly as a double; an integer
// beyond it is written as a decimal string.
constexpr uint64_t kJsonExactLimit = uint64_t{1} << 53;

// Reached only while a JsonKey is checked at build time: a key that needs an
// escape stops the build there.
inline void json_key_needs_an_escape() {}

// A key spelt in the program (JsonKey("offset")): checked when the program is
// built (printable ASCII without '"' and '\\', so that it needs no escape)
// and copied as it is when it is written.
class JsonKey {
 public:
  template <size_t N>
  explicit consteval JsonKey(const char (&name)[N]) : text_(name), size_(N - 1) {
    for (size_t i = 0; i + 1 < N; ++i)
      if (name[i] < 0x20 || name[i] > 0x7E || name[i] == '"' || name[i] == '\\') json_key_needs_an_escape();
  }
  const char* data() const { return text_; }
  size_t size() const { return size_; }

 private:
  const char* text_;
  size_t size_;
};

class JsonOut {
 public:
  // A document written into text() (for tests), or, with to_channel, through
  // the output channel as it goes.
  explicit JsonOut(bool to_channel = false);
  ~JsonOut();
  JsonOut(const JsonOut&) = delete;
  JsonOut& operator=(const JsonOut&) = delete;

  // The viewer took the file: its short format name ("pe", "tar", ...). The
  // first take of a document names it; a later one is ignored.
  void take(const char* format);
  bool taken() const { return !format_.empty(); }

  void key(std::string_view name);
  void key(JsonKey name);
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();

  // Values, inside an array or after a key.
  template <typename T>
  requires std::is_integral_v<T>
  void value(T v) {
    if constexpr (std::is_same_v<T, bool>)
      boolean(v);
    else if constexpr (std::is_signed_v<T>)
      signed_number(static_cast<int64_t>(v));
    else
      number(static_cast<uint64_t>(v));
  }
  void number(uint64_t v);  // a JSON number, or a decimal string from 2^53 + 1 on
  void signed_number(int64_t v);
  void boolean(bool v);
  void real(double v);  // a number; NaN and the infinities are written as null
  void null();
  // Text from the file: escaped by the writer; bytes that are not well-formed
  // UTF-8 become U+FFFD; NUL and the other control bytes are kept, as \u escapes.
  void text(std::string_view bytes);
  void text(ByteView bytes);
  void text(const char* nul_terminated);
  // UTF-16LE text from the file: a lone surrogate becomes U+FFFD.
  void text_utf16le(ByteView bytes);

  // A key and its value.
  template <typename T>
  requires std::is_integral_v<T>
  void field(std::string_view name, T v) {
    key(name);
    value(v);
  }
  // A field under a key spelt in the program: the key and a number from 0 to
  // 2^53 or a plain text go out in one piece.
  template <typename T>
  requires std::is_integral_v<T>
  void field(JsonKey name, T v) {
    if constexpr (std::is_same_v<T, bool>) {
      key(name);
      boolean(v);
    } else if constexpr (std::is_signed_v<T>) {
      if (v < 0 || !number_field(name, static_cast<uint64_t>(v))) {
        key(name);
        value(v);
      }
    } else if (!number_field(name, static_cast<uint64_t>(v))) {
      key(name);
      value(v);
    }
  }
  void field_text(JsonKey name, std::string_view bytes) {
    if (text_field(name, bytes)) return;
    key(name);
    text(bytes);
  }
  void field_text(JsonKey name, ByteView bytes) {
    field_text(name, std::string_view(reinterpret_cast<const char*>(bytes.ptr), static_cast<size_t>(bytes.size)));
  }
  void field_null(JsonKey name) {
    key(name);
    null();
  }
  void field_text(std::string_view name, std::string_view bytes) {
    key(name);
    text(bytes);
  }
  void field_text(std::string_view name, ByteView bytes) {
    key(name);
    text(bytes);
  }
  void field_text(std::string_view name, const char* nul_terminated) {
    key(name);
    text(nul_terminated);
  }
  void field_utf16le(std::string_view name, ByteView bytes) {
    key(name);
    text_utf16le(bytes);
  }
  void field_real(std::string_view name, double v) {
    key(name);
    real(v);
  }
  void field_null(std::string_view name) {
    key(name);
    null();
  }

  // A warning or an error of the walk where it lies in the file, in the text
  // the console shows (without its line end).
  void diagnostic(uint64_t offset, std::string_view message);
  // One without a place (a printed warning line becomes one).
  void diagnostic(std::string_view message);

  // The document's lifetime, for the dispatcher.
  void open(const char* name);
  void set_size(uint64_t size);
  void set_viewer(const char* family) { family_ = family; }
  bool is_open() const { return open_; }
  // Ends the document, on one line and LF-ended, and closes it; returns the
  // whole line when the document is written into a text, else "".
  std::string finish();
  // Drops the document unwritten (one already taken is finished: its start
  // has gone out).
  void discard();
  // True when a call came out of order since the document was opened.
  bool misused() const { return misused_; }

 private:
  enum class Level : uint8_t { Object, Array };
  struct Diagnostic {
    bool placed;
    uint64_t offset;
    std::string message;
    bool paired;  // a printed line and a written diagnostic of one event met
  };
  bool value_allowed();
  bool key_allowed() const {
    return open_ && !format_.empty() && !levels_.empty() && levels_.back() == Level::Object && !key_pending_;
  }
  // The one-piece forms of a field; false when nothing was written (the
  // call is out of order, the number too large or the text not plain).
  bool number_field(JsonKey name, uint64_t v);
  bool text_field(JsonKey name, std::string_view bytes);
  void after_value();
  void misuse();
  void add_diagnostic(bool placed, uint64_t offset, std::string_view message);
  void start(const char* viewer, const char* format);  // the envelope's head
  void reset();
  // The writing itself, once a call is known to be in order: the separator
  // before an element, then the element.
  void separate() {
    if (comma_) stream_.put(',');
    comma_ = true;
  }
  void open_level(Level level);
  void close_level();
  // Keys and texts up to this length that need no escape are copied in one
  // piece.
  static constexpr size_t kShortText = 4096;
  void put_key(std::string_view name);
  char* open_key(size_t n);
  void close_key(char* end);
  void put_escaped(std::string_view bytes);
  bool put_plain(std::string_view bytes);
  void put_string(std::string_view bytes);  // as it is, escaped
  void put_text(std::string_view bytes);    // made well-formed UTF-8, escaped
  void put_digit(unsigned digit);
  void put_number(uint64_t v);
  void put_signed(int64_t v);
  void put_literal(std::string_view word) {
    separate();
    stream_.write(word.data(), word.size());
  }

  std::string text_;
  JsonStream stream_;
  std::vector<Level> levels_;
  bool key_pending_ = false;  // the object at the top has a key without its value
  bool comma_ = false;        // the container at the top holds an element: the next one needs a comma
  bool open_ = false;
  bool misused_ = false;
  bool size_known_ = false;
  uint64_t size_ = 0;
  uint64_t dropped_ = 0;  // diagnostics past the most kept
  std::string name_;
  std::string format_;
  const char* family_ = nullptr;
  const char* taken_family_ = nullptr;
  std::vector<Diagnostic> diagnostics_;
};

// How many calls out of order the documents of this process have dropped
// (for the fuzz frame, which takes each for a fault).
uint64_t json_misuses();

// True when the run writes JSON (-json).
bool json_mode();
// The current file's document.
JsonOut& json();

// The lines of text that the output channel hands over in JSON mode: while a
// document is open, warnings and errors become its diagnostics and the rest is
// dropped; outside a document (the command line's errors, the end of the run)
// the text goes to standard error, so that standard output holds JSON only.
void json_take_text(const char* text, size_t len);
// Opens the document of an input (JSON mode only; a document still open is
// finished first).
void json_open_file(const char* name);
// Writes the open document through the output channel and closes it.
void json_close_file();
// Turns the JSON form on or off for the run (the -json switch; the fuzz frame).
void json_set_mode(bool on);
