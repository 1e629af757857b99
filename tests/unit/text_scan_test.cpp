// The shared character classes and the decimal reader: every caller's rule
// (saturation at a limit, overflow of 64 bits, where the digits end) in one
// table.
#include "kit/text_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(TextScan, DecimalRunsAtEveryLimit) {
  struct Case {
    const char* text;
    // Largest value the scan may return; a larger number leaves value at this limit.
    uint64_t highest;
    uint64_t value;
    // Digits consumed, leading zeros and those past the limit included: "000123abc" gives 6,
    // "42949672950" gives 11 although ten already exceed the 32-bit limit.
    size_t digits;
    // Tells a number equal to the limit from one cut down to it: with highest 7, "7" and "8" both
    // give value 7, but only "8" sets this.
    bool over;
  } cases[] = {
      {"", UINT64_MAX, 0, 0, false},
      {"x12", UINT64_MAX, 0, 0, false},
      {"-1", UINT64_MAX, 0, 0, false},
      {"0", UINT64_MAX, 0, 1, false},
      {"000123abc", UINT64_MAX, 123, 6, false},
      {"42 ", UINT64_MAX, 42, 2, false},
      {"18446744073709551615", UINT64_MAX, UINT64_MAX, 20, false},
      {"18446744073709551616", UINT64_MAX, UINT64_MAX, 20, true},
      {"99999999999999999999999", UINT64_MAX, UINT64_MAX, 23, true},
      {"4294967295", 0xFFFFFFFFu, 0xFFFFFFFFu, 10, false},
      {"4294967296", 0xFFFFFFFFu, 0xFFFFFFFFu, 10, true},
      {"42949672950", 0xFFFFFFFFu, 0xFFFFFFFFu, 11, true},
      {"9223372036854775807", 0x7FFFFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull, 19, false},
      {"9223372036854775808", 0x7FFFFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull, 19, true},
      {"32767", 32767, 32767, 5, false},
      {"32768", 32767, 32767, 5, true},
      {"7", 7, 7, 1, false},
      {"8", 7, 7, 1, true},
      {"0", 0, 0, 1, false},
      {"1", 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    const DecimalRun r = scan_decimal(c.text, c.highest);
    EXPECT_EQ(r.value, c.value) << c.text << " up to " << c.highest;
    EXPECT_EQ(static_cast<size_t>(r.end - c.text), c.digits) << c.text;
    EXPECT_EQ(r.over, c.over) << c.text << " up to " << c.highest;
  }
  // Compiles only while scan_decimal stays usable in constant expressions and its default limit
  // admits 123.
  static_assert(scan_decimal("123").value == 123);
}

TEST(TextScan, CharacterClasses) {
  std::string digits, octal, printable;
  // The counter is an int because a uint8_t would wrap before 256 and never end the loop.
  for (int c = 0; c < 256; ++c) {
    if (is_decimal_digit(static_cast<char>(c))) digits += static_cast<char>(c);
    if (is_octal_digit(static_cast<char>(c))) octal += static_cast<char>(c);
    if (is_printable_byte(static_cast<uint8_t>(c))) printable += static_cast<char>(c);
  }
  EXPECT_EQ(digits, "0123456789");
  EXPECT_EQ(octal, "01234567");
  // Bytes were collected in ascending order without repeats, so 95 of them from ' ' (32) to '~'
  // (126) leave no gap: 126 - 32 + 1 = 95.
  ASSERT_EQ(printable.size(), 95u);
  EXPECT_EQ(printable.front(), ' ');
  EXPECT_EQ(printable.back(), '~');
  EXPECT_FALSE(is_printable_byte(0x7F));
  EXPECT_FALSE(is_printable_byte(0x80));
  EXPECT_FALSE(is_printable_byte(0xFF));
}

}  // namespace
