// The dump lines against a reference built with printf exactly as the lines are
// defined, over every option that shapes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dump/hexdump.h"
#include "frame_run.h"
#include "kit/table_format.h"

namespace {

using testing_support::printed;

// One choice of columns and their form; the defaults give the plain dump. The field words is not a
// setting of the work record: it tells the test which of the two dump functions to call.
struct Style {
  bool offset = true, hex = true, ascii = true, number = false, parity = false, words = false, swap = false,
       percent = false;
};

void apply(const Style& s) {
  WorkRec* w = gpWork;
  w->gbShowOffset = s.offset;
  w->gbShowHex = s.hex;
  w->gbShowAscii = s.ascii;
  w->gbOffsetNumber = s.number;
  w->gbRemoveParity = s.parity;
  w->gbSwapDwords = s.swap;
  // Marking standard output as failed is what makes the dump double its percent signs.
  w->gbStdOutFailed = s.percent;
}

std::string fmt(TableFormat<unsigned> f, unsigned v) {
  char b[32];
  format_into(b, sizeof b, f, v);
  return b;
}

// One line of n bytes (1..16) whose offset column shows `off`.
std::string reference_line(const Style& s, unsigned off, const uint8_t* p, unsigned n) {
  std::string line;
  // The hex form splits the offset into two halves of 16 bits, so 0x12345 is shown as 0001:2345.
  if (s.offset) line += s.number ? fmt("%010u: ", off) : fmt("%04x:", off >> 16) + fmt("%04x ", off & 0xFFFF);
  std::string hex, text;
  std::vector<uint8_t> b(p, p + n);
  if (s.parity)
    for (auto& c : b) c &= 0x7F;
  for (unsigned i = 0; i < n; ++i) {
    // Tested after the parity bit is gone, so 0xC1 shows as A when parity is removed and as a dot
    // when it is not.
    char c = (b[i] >= 0x20 && b[i] <= 0x7E) ? static_cast<char>(b[i]) : '.';
    text += c;
    if (s.percent && c == '%') text += '%';
  }
  if (!s.words) {
    for (unsigned i = 0; i < 16; ++i) {
      // Missing bytes become three blanks, which keeps the text column of a short line in place.
      hex += i < n ? fmt("%02X ", b[i]) : "   ";
      if (i == 7) hex += ' ';
    }
  } else {
    for (unsigned w = 0; w < 16; w += 4) {
      if (w >= n) {
        hex += std::string(11, ' ');
        continue;
      }
      unsigned v = 0;
      // The first byte is the lowest. A word cut short has zeros for its missing bytes: 41 42
      // gives 00004241, and 41420000 once swapped.
      for (unsigned k = 0; k < 4 && w + k < n; ++k) v |= static_cast<unsigned>(b[w + k]) << (8 * k);
      if (s.swap) v = __builtin_bswap32(v);
      hex += fmt(" %08X  ", v);
    }
  }
  if (s.hex) line += hex;
  if (s.ascii) line += text;
  // With all columns off there is no line at all, not even an empty one.
  return line.empty() ? line : line + "\r\n";
}

std::string reference(const Style& s, const std::vector<uint8_t>& data, unsigned from, unsigned to) {
  std::string out;
  unsigned pos = from;
  // The second test is needed because the numbers are unsigned: if pos were past the end, to - pos
  // would wrap to a huge value.
  for (; to - pos >= 16 && pos < to; pos += 16) out += reference_line(s, pos, &data[pos], 16);
  // A full line shows where it starts but the short last one shows where the data ends. For 0 to
  // 1000 the last 8 bytes start at 992 and are labelled 03e8.
  if (pos < to) out += reference_line(s, to, &data[pos], to - pos);
  return out;
}

std::vector<uint8_t> random_bytes(size_t n, unsigned seed) {
  std::vector<uint8_t> v(n);
  std::mt19937 rng(seed);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  // Make sure the characters that matter to the text column are there.
  const uint8_t special[] = {'%', 0x20, 0x7E, 0x7F, 0x1F, 0xA0, 0xFF, 0x00};
  // Steps of 7 spread the special characters over different columns, and the remainder keeps them
  // inside a short buffer.
  for (size_t i = 0; i < sizeof special && i < n; ++i) v[i * 7 % n] = special[i];
  return v;
}

TEST(DumpLines, MatchTheReferenceForEveryStyle) {
  auto data = random_bytes(1000, 1);
  ByteView view(data.data(), data.size());
  std::vector<Style> styles;
  // Seven bits cover all the styles. Bit 8 stands for both the decimal offset and the swap, so in
  // word lines the two change together.
  for (int bits = 0; bits < 128; ++bits) {
    Style s;
    s.offset = bits & 1;
    s.hex = bits & 2;
    s.ascii = bits & 4;
    s.number = bits & 8;
    s.parity = bits & 16;
    s.words = bits & 32;
    s.percent = bits & 64;
    s.swap = s.words && (bits & 8);
    styles.push_back(s);
  }
  // Includes a start in the middle of a line, a single last byte, empty ranges and one that runs
  // backwards; the last two kinds must print nothing.
  const unsigned ranges[][2] = {{0, 1000}, {0, 16}, {0, 3}, {5, 37}, {999, 1000}, {17, 17}, {20, 10}, {0, 0}};
  for (const Style& s : styles) {
    for (const auto& r : ranges) {
      const std::string got = printed([&] {
        apply(s);
        if (s.words)
          dword_lines(view, r[0], r[1]);
        else
          hex_lines(view, r[0], r[1]);
      });
      std::string want = r[0] < r[1] ? reference(s, data, r[0], r[1]) : "";
      ASSERT_EQ(got, want) << "style bits: offset " << s.offset << " hex " << s.hex << " ascii " << s.ascii
                           << " number " << s.number << " parity " << s.parity << " words " << s.words << " percent "
                           << s.percent << ", range " << r[0] << ".." << r[1];
    }
  }
}

TEST(DumpLines, DefaultLinesOverManyBufferFillsMatchTheReference) {
  // Enough lines to fill the output buffer several times over.
  auto data = random_bytes(3 << 20, 2);
  ByteView view(data.data(), data.size());
  const std::string got = printed([&] { hex_lines(view, 3, static_cast<uint32_t>(data.size())); });
  // Compared as a plain condition, so a failure does not print megabytes of dump.
  EXPECT_TRUE(got == reference(Style{}, data, 3, static_cast<unsigned>(data.size())));
}

TEST(DumpLines, RangeIsClampedToTheView) {
  auto data = random_bytes(40, 3);
  // The view ends at 20 although the buffer goes on to 40, so a read past the view would show up
  // as extra lines.
  EXPECT_EQ(printed([&] { hex_lines(ByteView(data.data(), 20), 0, 0xFFFFFFFFu); }), reference(Style{}, data, 0, 20));
}

TEST(DumpLines, EmitDumpLineAssemblesTheColumns) {
  const std::string got = printed([] {
    emit_dump_line(0x10, "41 42 ", "AB");
    gpWork->gbOffsetNumber = 1;
    emit_dump_line(65536, "", "x");
    // With the columns off, the third call must add nothing to the output.
    gpWork->gbShowOffset = gpWork->gbShowHex = gpWork->gbShowAscii = 0;
    emit_dump_line(1, "h", "t");
  });
  EXPECT_EQ(got, "0000:0010 41 42 AB\r\n0000065536: x\r\n");
}

TEST(DumpLines, MemoryLinesShowAddressesAndIgnoreParity) {
  std::vector<uint8_t> data(20, 0xC1);
  const std::string got = printed([&] {
    // Both settings shape file lines but must have no effect here: the bytes stay C1 and the
    // offset stays in hex.
    gpWork->gbRemoveParity = 1;
    gpWork->gbOffsetNumber = 1;
    mem_hex_lines(ByteView(data.data(), data.size()), 20);
  });
  // The offset column has 32 bits, so just the low half of a 64-bit address is shown.
  auto addr = static_cast<unsigned>(reinterpret_cast<uintptr_t>(data.data()));
  Style s;
  // The short second line shows its own start address, unlike a file dump, where it would show the
  // end.
  std::string want = reference_line(s, addr, data.data(), 16) + reference_line(s, addr + 16, data.data() + 16, 4);
  EXPECT_EQ(got, want);
  EXPECT_EQ(printed([&] { mem_hex_lines(ByteView(data.data(), data.size()), 0); }), "");
}

}  // namespace
