// Text scanning shared by every part of the program: the character classes
// that the argument reader, the dump views and the viewers test, and the one
// reader of decimal digit runs, and the comparisons that ignore letter case.
// Bytes 0x80 to 0xFF are neither digits nor printable.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

// '0' to '9'. A char of 0x80 or more is negative here and is no digit.
constexpr bool is_decimal_digit(int c) { return c >= '0' && c <= '9'; }

// '0' to '7'.
constexpr bool is_octal_digit(int c) { return c >= '0' && c <= '7'; }

// A byte that text shows as itself: 0x20 (blank) to 0x7E ('~').
constexpr bool is_printable_byte(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

// A run of decimal digits as a number.
struct DecimalRun {
  uint64_t value = 0;         // the number; `highest` when the digits give more
  const char* end = nullptr;  // the first character after the digits
  bool over = false;          // the digits give a number above `highest`
};

// Reads the decimal digits at p, all of them, however many there are; a text
// that does not begin with a digit gives 0 with `end` at p. A number above
// `highest` (an overflow of 64 bits included) reads as `highest`, with `over`
// set.
constexpr DecimalRun scan_decimal(const char* p, uint64_t highest = UINT64_MAX) {
  DecimalRun r;
  const uint64_t top = highest / 10, last = highest % 10;
  for (; is_decimal_digit(*p); ++p) {
    const uint64_t d = static_cast<uint64_t>(*p - '0');
    if (r.over) continue;
    if (r.value > top || (r.value == top && d > last)) {
      r.value = highest;
      r.over = true;
    } else {
      r.value = r.value * 10 + d;
    }
  }
  r.end = p;
  return r;
}

// The byte in lower case, as the C library lowers it.
inline char lower_char(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The text in lower case, in place.
inline void lower_text(std::string& s) {
  for (char& c : s) c = lower_char(c);
}

// True when the text begins with the word, letter case aside.
inline bool starts_nocase(const char* text, const char* word) {
  for (; *word; ++text, ++word)
    if (lower_char(*text) != lower_char(*word)) return false;
  return true;
}

// True when the texts are the same, letter case aside.
inline bool equals_nocase(const char* text, const char* word) {
  return starts_nocase(text, word) && text[std::strlen(word)] == '\0';
}
