// A text in a fixed buffer that never grows past it: what does not fit is
// cut, and the text stays terminated. The record viewers build their lines
// and fields in these; also the character classes they test.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "kit/text_scan.h"

class TextBuf {
 public:
  TextBuf(char* storage, size_t size) : p_(storage), cap_(size - 1) { clear(); }
  TextBuf(const TextBuf&) = delete;
  TextBuf& operator=(const TextBuf&) = delete;

  void clear() { set_length(0); }
  size_t size() const { return len_; }
  size_t capacity() const { return cap_; }
  bool empty() const { return len_ == 0; }
  std::string_view view() const { return {p_, len_}; }
  const char* c_str() const { return p_; }
  char* data() { return p_; }
  char& operator[](size_t i) { return p_[i]; }
  char operator[](size_t i) const { return p_[i]; }
  char back() const { return len_ ? p_[len_ - 1] : '\0'; }

  // Appends what fits; false when the text was cut.
  bool append(std::string_view s) {
    const size_t room = cap_ - len_;
    const size_t n = s.size() < room ? s.size() : room;
    std::memmove(p_ + len_, s.data(), n);
    set_length(len_ + n);
    return n == s.size();
  }
  bool push(char c) { return append(std::string_view(&c, 1)); }
  // The text becomes s (which may lie inside this text).
  void assign(std::string_view s) {
    const size_t n = s.size() < cap_ ? s.size() : cap_;
    std::memmove(p_, s.data(), n);
    set_length(n);
  }
  // Keeps the first n characters.
  void cut(size_t n) {
    if (n < len_) set_length(n);
  }
  void erase(size_t pos, size_t n) {
    if (pos >= len_) return;
    if (n > len_ - pos) n = len_ - pos;
    std::memmove(p_ + pos, p_ + pos + n, len_ - pos - n);
    set_length(len_ - n);
  }

 private:
  void set_length(size_t n) {
    len_ = n;
    p_[n] = '\0';
  }
  char* p_;
  size_t cap_;
  size_t len_ = 0;
};

// The storage comes first, so that it exists before the text over it.
template <size_t N>
struct TextStore {
  char store[N] = {};
};
template <size_t N>
class FixedText : private TextStore<N>, public TextBuf {
 public:
  FixedText() : TextStore<N>(), TextBuf(this->store, N) {}
};

inline bool is_blank_or_high(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u <= 0x20 || u >= 0x80;
}
// A printable character: above 0x20 and below 0x80.
inline bool is_graphic(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x80;
}
inline bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
inline bool is_letter(char c) { return is_upper(c) || is_lower(c); }
inline bool is_alnum(char c) { return is_letter(c) || is_decimal_digit(c); }
inline char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
