// Case-blind comparisons of switch words and the digit runs inside them.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>

#include "driver/text_scan.h"

inline bool starts_nocase(const char* text, const char* word) {
  for (; *word; ++text, ++word)
    if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*word)))
      return false;
  return true;
}

inline bool equals_nocase(const char* text, const char* word) {
  return starts_nocase(text, word) && text[std::strlen(word)] == '\0';
}

// Decimal digits from p on (p moves past them), saturating at the top of the
// 32-bit range.
inline uint32_t read_digits(const char*& p) {
  const DecimalRun run = scan_decimal(p, 0xFFFFFFFFu);
  p = run.end;
  return static_cast<uint32_t>(run.value);
}

// The same as an int, saturating at INT_MAX.
inline int read_int_digits(const char*& p) {
  uint32_t v = read_digits(p);
  return v > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(v);
}
