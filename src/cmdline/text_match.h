// The digit runs inside switch words (their case-blind comparisons are the
// kit's text scanning).
#pragma once

#include <cstdint>

#include "kit/text_scan.h"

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
