/*
 * Checks the helpers that turn numbers, offsets, times and raw bytes into display text, mostly
 * with tables of inputs and exact expected strings. Each test makes its calls inside in_frame,
 * where the scratch ring is reached through gpWork. Some helpers return a pointer into shared,
 * reused buffers, so a result has to be compared or copied before later calls overwrite it. Others
 * take a destination and its size and cut the text to fit: hex_block_text and date_time_text
 * append to the string already there, while commas_format and commas_real start afresh in an
 * uninitialised buffer.
 */
#include "kit/formatters.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "frame_run.h"
#include "kit/work.h"

namespace {

using testing_support::in_frame;

// The ring index moves before a slot is handed out, so the first call gives slot 1 and slot 0
// comes only with the 256th. The test needs a frame in which no scratch text was taken before.
TEST(Formatters, ScratchRingWrapsAfter256Texts) {
  in_frame([&] {
    char* first = scratch_text();
    EXPECT_EQ(first, gpWork->gcScratch[1]);
    for (int i = 2; i <= 255; ++i) scratch_text();
    EXPECT_EQ(scratch_text(), gpWork->gcScratch[0]);  // the 256th
    EXPECT_EQ(scratch_text(), first);                 // the 257th
  });
}

// The offset is split into 16-bit groups, at least two of them, and a third or fourth appears only
// when the value needs it. The cases sit on both sides of each step: 0xFFFFFFFF still has two
// groups, 0x100000000 has three. The blank at the end is part of the text.
TEST(Formatters, HexOffsetText) {
  // Two groups below 4 GB, the high part in front from there on.
  const struct {
    uint64_t offset;
    const char* text;
  } cases[] = {
      {12, "0000:000C "},
      {0xABCDEF01u, "ABCD:EF01 "},
      {0, "0000:0000 "},
      {0xFFFFFFFFu, "FFFF:FFFF "},
      {0x100000000u, "0001:0000:0000 "},
      {0x100000010u, "0001:0000:0010 "},
      {0xFFFFFFFFFFFFu, "FFFF:FFFF:FFFF "},
      {0x1000000000000u, "0001:0000:0000:0000 "},
      {UINT64_MAX, "FFFF:FFFF:FFFF:FFFF "},
  };
  in_frame([&] {
    for (const auto& c : cases) EXPECT_STREQ(hex_offset_text(c.offset), c.text) << std::hex << c.offset;
  });
}

TEST(Formatters, HexBlockTextPadsTheShortLine) {
  in_frame([&] {
    uint8_t bytes[20];
    for (int i = 0; i < 20; ++i) bytes[i] = static_cast<uint8_t>(0x41 + i);
    bytes[3] = 0x0A;  // not printable
    char dest[400] = "";
    size_t len = hex_block_text(dest, sizeof dest, ByteView(bytes, sizeof bytes), 0, 20, 1);
    // The last line ends without CR LF. Its 12 missing bytes leave 4 cells of 3 blanks, the 1
    // blank between the two halves and 8 more cells, 37 in all, so the character column stays
    // aligned; 12 blanks then fill that column.
    std::string want =
        "0000:0000 41 42 43 0A 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABC.EFGHIJKLMNOP\r\n"
        "0000:0010 51 52 53 54 " +
        std::string(4 * 3 + 1 + 8 * 3, ' ') + " QRST" + std::string(12, ' ');
    EXPECT_EQ(std::string(dest), want);
    EXPECT_EQ(len, want.size());

    char plain[400] = "x:";
    // Asks for 20 bytes from offset 16 of a 20-byte view, so only 4 remain.
    hex_block_text(plain, sizeof plain, ByteView(bytes, sizeof bytes), 16, 20, 0);
    EXPECT_STREQ(plain, "x:0000:0010 51 52 53 54   QRST");  // cut to the view, no padding
  });
}

TEST(Formatters, HexBlockTextShowsOffsetsPast4GiB) {
  // A view of 4 GiB + 32 bytes that costs only the pages touched.
  const uint64_t size = (uint64_t{1} << 32) + 32;
  void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  auto* bytes = static_cast<uint8_t*>(map);
  // The eight letters straddle the 4 GiB mark: A and B are the last two bytes below it, C is the
  // first above. An offset kept in 32 bits would wrap and read from the start of the view instead.
  std::memcpy(bytes + (uint64_t{1} << 32) - 2, "ABCDEFGH", 8);
  in_frame([&] {
    char dest[400] = "";
    hex_block_text(dest, sizeof dest, ByteView(bytes, size), 0xFFFFFFF8u, 24, 1);
    EXPECT_STREQ(dest,
                 "FFFF:FFF8 00 00 00 00 00 00 41 42  43 44 45 46 47 48 00 00  ......ABCDEFGH..\r\n"
                 "0001:0000:0008 00 00 00 00 00 00 00 00                           ........        ");
  });
  ::munmap(map, size);
}

TEST(Formatters, HexBlockTextNothingForNoBytesAndCutToTheDestination) {
  in_frame([&] {
    uint8_t bytes[64] = {};
    char dest[32] = "keep";
    // The result is the length of the whole string in dest, so a count of zero or less returns the
    // 4 characters of "keep" unchanged.
    EXPECT_EQ(hex_block_text(dest, sizeof dest, ByteView(bytes, 64), 0, 0, 1), 4u);
    EXPECT_EQ(hex_block_text(dest, sizeof dest, ByteView(bytes, 64), 0, -5, 1), 4u);
    // 31 characters and the terminator fill dest: 4 of "keep", 10 of the offset and 17 of the hex
    // bytes.
    EXPECT_EQ(hex_block_text(dest, sizeof dest, ByteView(bytes, 64), 0, 64, 1), 31u);
    EXPECT_EQ(std::string(dest), "keep0000:0000 00 00 00 00 00 00");
  });
}

TEST(Formatters, CommasOnBoundaries) {
  in_frame([&] {
    struct Case {
      uint32_t value;
      const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {999999, "999,999"},
                 {1000000, "1,000,000"},
                 {4294967295u, "4,294,967,295"}};
    for (const Case& c : cases) EXPECT_STREQ(commas_u32(c.value), c.text) << c.value;
    EXPECT_STREQ(commas_i64(9223372036854775807LL), "9,223,372,036,854,775,807");
    EXPECT_STREQ(commas_i64(-1234), "-1,234");
    // The sign does not count as a digit, so no comma follows it.
    EXPECT_STREQ(commas_i64(-123), "-123");
  });
}

TEST(Formatters, TwoCommaResultsLiveTogetherAndTheThirdReusesTheFirst) {
  in_frame([&] {
    const char* a = commas_u32(1000);
    const char* b = commas_u32(2000);
    EXPECT_STREQ(a, "1,000");
    EXPECT_STREQ(b, "2,000");
    const char* c = commas_u32(3000000);
    EXPECT_STREQ(c, "3,000,000");
    EXPECT_STRNE(a, "1,000");  // the first buffer now holds the third result
    EXPECT_STREQ(b, "2,000");
  });
}

// Commas use up the blanks of the field and its width stays fixed. "%10d" gives 1234567 three
// leading blanks; two commas take two of them and one is left.
TEST(Formatters, CommasFormatFillsTheLeadingBlanks) {
  in_frame([&] {
    struct Case {
      TableFormat<int> format;
      int value;
      const char* text;
    } cases[] = {
        {"%10d", 1234567, " 1,234,567"},
        {"%9d", 1234567, "1,234,567"},
        {"%7d", 1234567, "234,567"},  // too few blanks: the leftmost digits are lost
        {"%6d", 999, "   999"},
        {"%6d", 1000, " 1,000"},
        {"%14d", 2147483647, " 2,147,483,647"},
    };
    for (const Case& c : cases) {
      char dest[64];
      int n = commas_format(dest, sizeof dest, c.format, c.value);
      EXPECT_STREQ(dest, c.text) << c.format.text << " " << c.value;
      EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)));
    }
  });
}

// Digits counts significant digits, not decimals: 1234567 with 5 becomes 1,234,600. Trailing zeros
// after the point are dropped, as is a bare point. In the 0.123456 case the fifth digit is cut off
// after rounding, giving 0.1234 and not 0.1235.
TEST(Formatters, CommasRealSignificantDigits) {
  in_frame([&] {
    struct Case {
      double value;
      int digits;
      const char* text;
    } cases[] = {
        {12.345678, 5, "12.346"},
        {100, 5, "100"},
        {0.5, 5, "0.5"},
        {0.05, 5, "0.05"},
        {1234567, 5, "1,234,600"},
        {-1234.5, 5, "-1,234.5"},
        {0.000123456, 3, "0.000123"},
        {1e-10, 2, "0.0000000001"},
        {0, 5, "0"},
        {999999.5, 5, "1,000,000"},
        {123456789012.0, 0, "123,456,789,012"},
        {1.5, 1, "2"},
        // Around 0.1, where the point position turns negative: from 0.1 up to 1
        // one digit fewer is shown; below 0.1 all n digits follow the zeros.
        {0.123456, 5, "0.1234"},
        {0.0123456, 5, "0.012346"},
        {0.0999996, 5, "0.1"},
        {-0.000012345, 3, "-0.0000123"},
    };
    for (const Case& c : cases) {
      char dest[64];
      commas_real(dest, sizeof dest, c.value, c.digits);
      EXPECT_STREQ(dest, c.text) << c.value << " " << c.digits;
    }
  });
}

TEST(Formatters, CommasRealIsCutToItsDestination) {
  in_frame([&] {
    char dest[16];
    commas_real(dest, sizeof dest, 1e-300, 5);
    EXPECT_STREQ(dest, "0");  // only zeros fit, and trailing zeros go
    commas_real(dest, sizeof dest, 1e300, 5);
    EXPECT_EQ(std::strlen(dest), 15u);
  });
}

TEST(Formatters, PrefixCompare) {
  in_frame([&] {
    // Lower-case letters of the first text compare as upper case, and only the length of the
    // second text is compared.
    EXPECT_EQ(prefix_compare("pm:x", "PM"), 0);
    EXPECT_EQ(prefix_compare("p", "PM"), -1);
    EXPECT_EQ(prefix_compare("xy", "PM"), 'X' - 'P');
    // The end of the first text gives -1 even when the prefix is empty too, so two empty texts do
    // not count as a match.
    EXPECT_EQ(prefix_compare("", ""), -1);
    EXPECT_EQ(prefix_compare("pa", "PM"), 'A' - 'M');
  });
}

TEST(Formatters, RightText) {
  in_frame([&] {
    EXPECT_STREQ(right_text("abcdef", 2), "ef");
    EXPECT_STREQ(right_text("abcdef", 6), "abcdef");
    // Asking for more characters than the text has gives an empty string, not the whole text.
    EXPECT_STREQ(right_text("abcdef", 7), "");
    EXPECT_STREQ(right_text("abcdef", 0), "");
    EXPECT_STREQ(right_text("", 1), "");
    std::string long_text(600, 'x');
    long_text += "END";
    EXPECT_EQ(std::strlen(right_text(long_text.c_str(), 500)), 271u);  // cut to the ring's width
  });
}

TEST(Formatters, PercentValueShowsTheFirstNonZeroDigits) {
  in_frame([&] {
    // The base comes first and the part second; a base of zero yields 100 instead of a division by
    // zero.
    EXPECT_DOUBLE_EQ(percent_value(0, 5), 100.0);
    EXPECT_DOUBLE_EQ(percent_value(3, 1), 33.33);
    // The exact value is 0.0000333..., kept to its first two non-zero digits.
    EXPECT_DOUBLE_EQ(percent_value(3000000, 1), 0.000033);
    EXPECT_DOUBLE_EQ(percent_value(30000, 1), 0.0033);
    EXPECT_DOUBLE_EQ(percent_value(10000, 29), 0.29);
    EXPECT_DOUBLE_EQ(percent_value(4294967295u, 4294967295u), 100.0);
    EXPECT_DOUBLE_EQ(percent_value(4294967295u, 1), 0.0);
    EXPECT_DOUBLE_EQ(percent_value(8, 12), 150.0);
  });
}

TEST(Formatters, DateTimeText) {
  // The time counts 100-nanosecond steps from 1601; 11644473600 is the number of seconds from
  // there to 1970.
  in_frame([&] {
    // 1 January 2010, 12:05 UTC
    const uint64_t t = (1262347500ull + 11644473600ull) * 10000000ull;
    char dest[64] = "at";
    EXPECT_EQ(date_time_text(dest, sizeof dest, t, 0), 0);
    EXPECT_STREQ(dest, "at 01/01/10 12:05 UTC");

    // POSIX counts TZ offsets westward, hence the minus sign; tzset makes the new value take
    // effect.
    setenv("TZ", "UTC-2", 1);  // two hours east of UTC
    tzset();
    char local[64] = "";
    EXPECT_NE(date_time_text(local, sizeof local, t, 1), 0);
    EXPECT_STREQ(local, " 01/01/10 14:05");
    unsetenv("TZ");
    tzset();

    char none[8] = "";
    // A time out of range appends nothing, so the next call still starts from an empty string.
    date_time_text(none, sizeof none, 0xFFFFFFFFFFFFFFFFull, 0);
    EXPECT_STREQ(none, "");
    date_time_text(none, sizeof none, t, 0);
    EXPECT_STREQ(none, " 01/01/");  // cut to the destination
  });
}

TEST(Formatters, DigitsWithCommas) {
  in_frame([&] {
    EXPECT_STREQ(digits_with_commas(""), "");
    EXPECT_STREQ(digits_with_commas("1"), "1");
    EXPECT_STREQ(digits_with_commas("999"), "999");
    EXPECT_STREQ(digits_with_commas("1000"), "1,000");
    EXPECT_STREQ(digits_with_commas("1234567"), "1,234,567");
    EXPECT_STREQ(digits_with_commas("4294967295"), "4,294,967,295");
    std::string many(400, '9');
    // In full this would be 533 characters, 400 digits and 133 commas.
    EXPECT_EQ(std::strlen(digits_with_commas(many.c_str())), 271u);
  });
}

TEST(Formatters, AllocZeroed) {
  in_frame([&] {
    auto* p = static_cast<unsigned char*>(alloc_zeroed(100));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0);
    release_block(p);
    // A block of size zero is still a real pointer and has to be released; releasing null is
    // allowed.
    void* empty = alloc_zeroed(0);
    EXPECT_NE(empty, nullptr);
    release_block(empty);
    release_block(nullptr);
  });
}

}  // namespace
