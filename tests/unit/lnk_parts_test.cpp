// The parts of the shell link viewer in this process: the binary and date
// texts, the flag lines, UTF-16 text as UTF-8 (pairs, unpaired surrogates,
// cuts at character boundaries), the bounded string span and the text runs.
#include "viewers/other/lnk/lnk_parts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "frame_run.h"
#include "time_zone.h"

namespace {

using testing_support::printed;

ByteView view_of(const std::vector<uint8_t>& b) { return ByteView(b.data(), b.size()); }

std::vector<uint8_t> utf16(const std::u16string& s) {
  std::vector<uint8_t> b;
  for (char16_t c : s) {
    b.push_back(static_cast<uint8_t>(c & 0xFF));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
  return b;
}

// Sets TZ for the scope of a test and puts the old value back.
using testing_support::Zone;

TEST(LnkText, BinaryTextOfAValue) {
  const struct {
    uint32_t value;
    const char* text;
  } cases[] = {
      {0, "<no bits>"},
      {1, "01B"},
      {5, "0101B"},
      {0x9B, "010011011B"},
      {0x80, "010000000B"},
      {0x80000000u, "10000000000000000000000000000000B"},  // bit 31: no leading 0
      {0xFFFFFFFFu, "11111111111111111111111111111111B"},
      {0x40000000u, "01000000000000000000000000000000B"},
  };
  for (const auto& c : cases) {
    char text[48] = "x ";
    bits_text(text, sizeof text, c.value);
    EXPECT_EQ(std::string(text), std::string("x ") + c.text) << c.value;
  }
  char small[6] = "ab";
  bits_text(small, sizeof small, 0x9B);  // cut to the room there is
  EXPECT_EQ(std::string(small), "ab010");
}

TEST(LnkText, FileTimesAsLocalDates) {
  const struct {
    const char* tz;
    uint64_t time;
    const char* text;
  } cases[] = {
      {"UTC", 0, "01/01/1601 00:00:00"},
      {"UTC", 132593079671234567ull, "04/03/2021 05:06:07"},  // the fraction is dropped
      {"JST-9", 132593079671234567ull, "04/03/2021 14:06:07"},
      {"UTC", 0x7FFFFFFFFFFFFFFFull, "14/09/30828 02:48:05"},
      {"UTC", 0x8000000000000000ull, "\\?? ??:??:??"},
      {"UTC", 0xFFFFFFFFFFFFFFFFull, "\\?? ??:??:??"},
  };
  for (const auto& c : cases) {
    Zone zone(c.tz);
    char text[64] = "";
    filetime_text(text, sizeof text, c.time);
    EXPECT_STREQ(text, c.text) << c.tz << " " << c.time;
  }
}

TEST(LnkText, FlagLinesInTableOrderWithTheResidualBits) {
  EXPECT_EQ(printed([] { lnk_flag_lines(0x9B); }),
            "The shell item id list is present.\r\n"
            "Points to a file or directory.\r\n"
            "No description string.\r\n"
            "Has a relative path string.\r\n"
            "Has a working directory.\r\n"
            "No command line arguments.\r\n"
            "Uses the default icon.\r\n"
            "Residual (unknown) flag(s) = 010000000B ...\r\n");
  EXPECT_EQ(printed([] { lnk_flag_lines(0x7F); }),
            "The shell item id list is present.\r\n"
            "Points to a file or directory.\r\n"
            "Has a description string.\r\n"
            "Has a relative path string.\r\n"
            "Has a working directory.\r\n"
            "Has command line arguments.\r\n"
            "Has a custom icon.\r\n");
}

TEST(LnkText, Utf16BecomesUtf8) {
  const struct {
    std::u16string units;
    std::string text;
  } cases[] = {
      {u"plain", "plain"},
      {u"caf\u00e9 \u20ac", "caf\xc3\xa9 \xe2\x82\xac"},
      {u"\U0001F600!", "\xf0\x9f\x98\x80!"},                    // a pair
      {std::u16string(u"a") + char16_t(0xD83D), "a?"},          // a high surrogate at the end
      {std::u16string(u"a") + char16_t(0xDE00) + u"b", "a?b"},  // a low surrogate alone
      {std::u16string(1, char16_t(0xD83D)) + u"x", "?x"},       // a high surrogate before a non-pair
      {std::u16string(2, char16_t(0xD83D)), "??"},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> b = utf16(c.units);
    char text[64];
    EXPECT_EQ(utf16_to_utf8(view_of(b), 0, c.units.size(), text, sizeof text), c.units.size());
    EXPECT_EQ(std::string(text), c.text);
  }
}

TEST(LnkText, ACutNeverSplitsACharacter) {
  const std::vector<uint8_t> b = utf16(u"ab\U0001F600c\u20ac");
  char text[8];
  // Room for "ab" and the terminator, not for the 4 bytes of the pair.
  EXPECT_EQ(utf16_to_utf8(view_of(b), 0, 6, text, 6), 2u);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(utf16_to_utf8(view_of(b), 0, 6, text, 7), 4u);  // the pair is taken whole
  EXPECT_STREQ(text, "ab\xf0\x9f\x98\x80");
  // Units past the end of the view are not read.
  EXPECT_EQ(utf16_to_utf8(view_of(b), 10, 6, text, sizeof text), 1u);
  EXPECT_STREQ(text, "\xe2\x82\xac");
  // Printed through a small buffer, the text comes out whole.
  std::u16string long_text;
  for (int i = 0; i < 500; ++i) long_text += u"x\u00e9\U0001F600";
  const std::vector<uint8_t> lb = utf16(long_text);
  std::string want;
  for (int i = 0; i < 500; ++i) want += "x\xc3\xa9\xf0\x9f\x98\x80";
  EXPECT_EQ(printed([&] {
              char buffer[9];
              print_utf16(view_of(lb), 0, long_text.size(), buffer, sizeof buffer);
            }),
            want);
}

TEST(LnkText, SpanOfAStringCutAtTheEnd) {
  const std::vector<uint8_t> b(100);
  uint64_t cut = 99;
  EXPECT_TRUE(file_span(view_of(b), 90, 4, &cut));
  EXPECT_EQ(cut, 4u);
  EXPECT_TRUE(file_span(view_of(b), 90, 0xFFFF, &cut));
  EXPECT_EQ(cut, 10u);
  EXPECT_TRUE(file_span(view_of(b), 100, 8, &cut));
  EXPECT_EQ(cut, 0u);
  EXPECT_FALSE(file_span(view_of(b), 101, 8, &cut));
  EXPECT_FALSE(file_span(view_of(b), UINT64_MAX, 8, &cut));
}

TEST(LnkRuns, RunsLongerThanFiveCharactersPrintWhole) {
  std::vector<uint8_t> b = {'L', 0, 0, 0};
  for (const char* s : {"five5", "\x01", "sixsix", "\x7f"}) b.insert(b.end(), s, s + std::string(s).size());
  const std::string big(10000, 'k');  // longer than the working block
  b.push_back(0);
  b.insert(b.end(), big.begin(), big.end());
  EXPECT_EQ(printed([&] { list_ascii_runs(view_of(b)); }),
            "Output of what looks like ASCII sequences GT 5 chars ...\r\nsixsix\r\n" + big + "\r\n");

  std::vector<uint8_t> u = {'L', 0x01};
  for (const char16_t* s : {u"fiv5!", u"\x01", u"sixsix"}) {
    const std::vector<uint8_t> part = utf16(s);
    u.insert(u.end(), part.begin(), part.end());
  }
  u.push_back('Z');  // a last, odd byte: no unit of its own
  EXPECT_EQ(printed([&] { list_utf16_runs(view_of(u)); }),
            "Output of what looks like ASCII UNICODE sequences GT 5 chars ...\r\nsixsix\r\n");
  std::u16string long_run(5001, u'w');
  long_run[0] = u'L';
  const std::vector<uint8_t> wide = utf16(long_run);
  EXPECT_EQ(printed([&] { list_utf16_runs(view_of(wide)); }),
            "Output of what looks like ASCII UNICODE sequences GT 5 chars ...\r\nL" + std::string(5000, 'w') + "\r\n");
}

}  // namespace
