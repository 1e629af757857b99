// The edges of the two text views: the 1,000-character cut of a run, the
// packing width, the begin offset and length of the stream view and the bytes
// that -Xu drops.
#include <gtest/gtest.h>

#include <string>

#include "app/input.h"
#include "cmdline_run.h"
#include "dump/text_extract.h"

namespace {

using namespace std::string_literals;

struct Options {
  int alnum = 0, min_length = 5, unicode = 0;
  uint32_t begin = 0;
};

// Everything the view prints for these bytes.
std::string view_text(const std::string& bytes, const Options& opt, bool stream, uint32_t length = 0xFFFFFFFFu) {
  return testing_support::printed([&] {
    gpWork->gbAlphaNum = opt.alnum;
    gpWork->giMinLength = opt.min_length;
    gpWork->gbUnicode = opt.unicode;
    gpWork->gdwBegin = opt.begin;
    FileView& fv = gpWork->fv;
    fv.pData = reinterpret_cast<const uint8_t*>(bytes.data());
    fv.dwSize = fv.dwLength = static_cast<uint32_t>(bytes.size());
    if (stream)
      stream_ascii_view(fv.bytes(), length == 0xFFFFFFFFu ? fv.dwLength : length);
    else
      text_extract_view(&fv);
  });
}

std::string summary(unsigned strings, unsigned chars, unsigned skipped, unsigned min = 5) {
  char text[128];
  std::snprintf(text, sizeof text, "Output %u ASCII strings, %u characters, %u shorter than %u skipped.\r\n", strings,
                chars, skipped, min);
  return text;
}

TEST(TextExtract, LongRunsAreCutEvery1000Characters) {
  const std::string k1000(1000, 'k');
  EXPECT_EQ(view_text(k1000, {}, false), k1000 + "\r\n" + summary(1, 1000, 0));
  // The piece left after a cut is a run of its own: one character is short.
  EXPECT_EQ(view_text(k1000 + "k", {}, false), k1000 + "\r\n" + summary(0, 1000, 1));
  const std::string k2005(2005, 'k');
  EXPECT_EQ(view_text(k2005 + "\x01", {}, false), k1000 + "\r\n" + k1000 + "\r\n" + "kkkkk\r\n" + summary(1, 2005, 0));
}

TEST(TextExtract, PackingWidthIs65) {
  const std::string r65(65, 'w'), r66(66, 'v');
  EXPECT_EQ(view_text("abcde\0"s + r65 + "\0fghij"s, {}, false),
            "abcde\r\n" + r65 + "\r\nfghij\r\n" + summary(3, 75, 0));
  EXPECT_EQ(view_text("abcde\0"s + r66 + "\0fghij"s, {}, false),
            "abcde\r\n" + r66 + "\r\nfghij\r\n" + summary(3, 76, 0));
  // 59 + blank + 5 = 65 still fits
  const std::string r59(59, 'x');
  EXPECT_EQ(view_text(r59 + "\0abcde"s, {}, false), r59 + " abcde\r\n" + summary(2, 64, 0));
}

TEST(TextExtract, EmptyAndUnprintableFiles) {
  EXPECT_EQ(view_text(std::string("\0\x01\xff", 3), {}, false), summary(0, 0, 0));
  EXPECT_EQ(view_text("ab\x80"
                      "cd",
                      {0, 3, 0, 0}, false),
            summary(0, 0, 2, 3));
}

TEST(StreamText, BeginAndLengthBoundTheView) {
  EXPECT_EQ(view_text("0123456789", {0, 5, 0, 4}, true), "456789\r\n");
  EXPECT_EQ(view_text("0123456789", {0, 5, 0, 10}, true), "");
  EXPECT_EQ(view_text("0123456789", {0, 5, 0, 0xFFFFFFFFu}, true), "");
  EXPECT_EQ(view_text("0123456789", {}, true, 3), "012\r\n");
}

TEST(StreamText, LinesBreakAfterSixtyAtTheFirstNonWordByte) {
  const std::string a60(60, 'a');
  EXPECT_EQ(view_text(a60 + " next", {}, true), a60 + " \r\nnext\r\n");
  EXPECT_EQ(view_text(a60 + "b-c", {}, true), a60 + "b-\r\nc\r\n");
  // A control byte breaks the line too; it shows as a dot.
  EXPECT_EQ(view_text(a60 + "b\nc", {}, true), a60 + "b.\r\nc\r\n");
  // Past 78 the word being written goes to the next line.
  const std::string a50(50, 'a'), w40(40, 'w');
  EXPECT_EQ(view_text(a50 + " " + w40, {}, true), a50 + " \r\n" + w40 + "\r\n");
  // A word that is longer than the line is cut at 79.
  const std::string w70(70, 'w'), y12(12, 'y');
  EXPECT_EQ(view_text("x " + w70 + y12, {}, true), "x \r\n" + w70 + "yyyyyyyyy\r\nyyy\r\n");
}

TEST(StreamText, UnicodeDropsOnlyTheByteAfterAPrintableOne) {
  const Options u{0, 5, 1, 0};
  EXPECT_EQ(view_text(std::string("H\0i\0", 4), u, true), "Hi\r\n");
  EXPECT_EQ(view_text(std::string("\0\0A", 3), u, true), "..A\r\n");
  EXPECT_EQ(view_text("A\x7F"
                      "B\x80"
                      "C",
                      u, true),
            "A.BC\r\n");
  EXPECT_EQ(view_text(std::string("A\0\0B", 4), u, true), "A.B\r\n");
}

// Only the text column shown: the stream view takes the file, unless -p or a
// missing standard output asks for the dump lines.
std::string dispatched(const std::string& bytes, int parity, int stdout_failed, int offset) {
  return testing_support::printed([&] {
    gpWork->gbShowHex = 0;
    gpWork->gbShowOffset = offset;
    gpWork->gbRemoveParity = parity;
    gpWork->gbStdOutFailed = stdout_failed;
    FileView& fv = gpWork->fv;
    fv.pData = reinterpret_cast<const uint8_t*>(bytes.data());
    fv.dwSize = fv.dwLength = fv.dwSizeLow = static_cast<uint32_t>(bytes.size());
    dispatch_file(&fv);
  });
}

TEST(StreamText, ChosenByTheDispatcherOnlyForThePlainTextColumn) {
  const std::string text = "0123456789abcdef%%%%";
  EXPECT_EQ(dispatched(text, 0, 0, 0), text + "\r\n");
  EXPECT_EQ(dispatched(text, 1, 0, 0), "0123456789abcdef\r\n%%%%\r\n");
  EXPECT_EQ(dispatched(text, 0, 1, 0), "0123456789abcdef\r\n%%%%%%%%\r\n");
  EXPECT_EQ(dispatched(text, 0, 0, 1), "0000:0000 0123456789abcdef\r\n0000:0014 %%%%\r\n");
}

}  // namespace
