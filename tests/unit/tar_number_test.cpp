// Numeric header fields, the checksum test, the dialect rule and the texts of
// the member line, on the field values that writers and damaged archives hold.
#include "viewers/tar/tar_number.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "tar_test_support.h"
#include "viewers/tar/tar_header.h"
#include "viewers/tar/tar_state.h"

namespace {

using tartest::Bytes;

// Runs one reader over a field inside a run, so that its messages are caught.
struct Read {
  // What the reader returned. It is -1 for a field that cannot be read and also for a field that
  // really holds -1, so the cases below tell the two apart by the printed text.
  int64_t value;
  std::string out;
};

// The length comes from the string, not from a terminator, so NUL bytes inside or at the end of a
// field reach the reader. The reader runs while printed() collects its output, and its result
// comes back through the captured v.
Read read_field(const std::string& field, int64_t (*reader)(ByteView)) {
  int64_t v = 0;
  const std::string out = testing_support::printed(
      [&] { v = reader(ByteView(reinterpret_cast<const uint8_t*>(field.data()), field.size())); });
  return {v, out};
}

// Builds a field from byte values. Zeros are appended like other bytes, which a plain C literal
// could not do because its first NUL would end it.
std::string raw(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(TarNumber, EveryEncodingAndItsMessages) {
  // Eleven 0xff bytes start a negative base-256 number in two's complement: a last byte of 0xfe
  // makes it -2, and a last 0xff makes it -1.
  const std::string ff11 = std::string(11, '\xff');
  struct Case {
    std::string field;
    // The reader decides the type name in the message and the accepted range: 777777777777 octal
    // is 2^36 - 1 and fits tar_time, while tar_uid already finds 777770 too large.
    int64_t (*reader)(ByteView);
    // Octal 777770 is 262136. Six octal digits span 18 bits, so two's complement gives 262136 -
    // 262144 = -8.
    int64_t value;
    // The whole expected output, so an empty string demands silence. Two cases expect the base-64
    // warning, so each read must start with that warning not yet given.
    const char* out;
  } cases[] = {
      {std::string("0000644 \0", 8), tar_off, 0644, ""},
      {std::string("00000001750 ", 12), tar_size, 1000, ""},
      {std::string("     1750   ", 12), tar_size, 1000, ""},
      {std::string(12, '\0'), tar_size, 0, ""},
      {std::string(12, ' '), tar_size, -1, "Blanks in header where numeric size64_t value expected"},
      {raw({0x80, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}), tar_size, int64_t(1) << 33, ""},
      {ff11 + "\xfe", tar_time, -2, ""},
      {std::string(12, '\xff'), tar_time, -1, ""},
      {std::string("777770 \0", 8), tar_uid, -8,
       "Archive octal value 777770 is out of uid_t range; assuming two's complement"},
      {std::string("0177777\0", 8), tar_uid, -1, ""},
      {std::string("12x4\0\0\0\0", 8), tar_gid, -1, "Archive contains [12x4] where numeric gid_t value expected"},
      {std::string("1%x\0", 4), tar_gid, -1, "Archive contains [1%%x] where numeric gid_t value expected"},
      {std::string("777777777777", 12), tar_time, 68719476735, ""},
      // Digits read eight at a time: a whole word and the digits after it,
      // and a digit 8 or 9 that ends the octal digits of a word.
      {std::string("12345670123\0", 12), tar_size, 012345670123, ""},
      {std::string("0000019\0", 8), tar_gid, -1, "Archive contains [0000019] where numeric gid_t value expected"},
      {std::string("01234568", 8), tar_off, -1, "Archive contains [01234568] where numeric off64_t value expected"},
      {raw({0x80, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), tar_off, -1,
       "Archive base-256 value is out of off64_t range"},
      {std::string("+zzzzzzzzzzz", 12), tar_size, -1,
       "Archive contains obsolescent base-64 headers"
       "Archive signed base-64 string [+zzzzzzzzzzz] is out of size64_t range"},
      {std::string("\0"
                   "17\0",
                   4),
       tar_off, 017, ""},
      {std::string("-AAAAB\0", 7), tar_off, -1, "Archive contains obsolescent base-64 headers"},
  };
  for (const Case& c : cases) {
    Read r = read_field(c.field, c.reader);
    EXPECT_EQ(r.value, c.value) << c.out;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(TarNumber, BaseSixtyFourWarningOncePerRun) {
  // Both members sit in one archive and so in one run. In base-64 digits B is 1 and C is 2, so the
  // sizes are 1 and 2, matching the data that follows each header.
  tartest::Result r = tartest::run_files({tartest::cat(
      {tartest::header(tartest::H("a"), [](Bytes& b) { tartest::put(b, 124, std::string("+AAAAB\0\0\0\0\0\0", 12)); }),
       tartest::data("x"),
       tartest::header(tartest::H("b"), [](Bytes& b) { tartest::put(b, 124, std::string("+AAAAC\0\0\0\0\0\0", 12)); }),
       tartest::data("xy"), tartest::zeros(2)})});
  const std::string out = tartest::lines(r.out);
  // The first and last hits are at the same place only when the word is not repeated. The sizes
  // checked next show that the second field is still decoded after the warning falls silent.
  EXPECT_EQ(out.find("obsolescent"), out.rfind("obsolescent"));
  EXPECT_NE(out.find("root/staff        1 "), std::string::npos);
  EXPECT_NE(out.find("root/staff        2 "), std::string::npos);
}

TEST(TarNumber, Dec64AndBrackets) {
  // Room for the longest result: a sign, 19 digits and the NUL.
  char buf[21];
  EXPECT_STREQ(dec64(0, buf), "0");
  // The edge case for a sign change, since the positive counterpart does not fit in int64_t.
  EXPECT_STREQ(dec64(INT64_MIN, buf), "-9223372036854775808");
  EXPECT_STREQ(dec64(INT64_MAX, buf), "9223372036854775807");
  EXPECT_STREQ(dec64(-17, buf), "-17");
  EXPECT_STREQ(tar_bracket("abc"), "[abc]");
  EXPECT_EQ(std::string(tar_bracket(std::string(300, 'q').c_str())), "[" + std::string(256, 'q') + "...]");
  // Eight bytes hold "[a%%b]" and its NUL, seven in all. Another doubled percent sign would need
  // two more, so the text stops before it; the closing bracket is still written and no pair is
  // split.
  char q[8];
  tar_quote("a%b%c%d", 7, q, sizeof q);
  EXPECT_STREQ(q, "[a%%b]");
}

TEST(TarHeader, ChecksumAndDialect) {
  Bytes zero(512, 0);
  EXPECT_EQ(tar_header_sum(ByteView(zero.data(), 512), true), HEADER_ZERO_BLOCK);
  Bytes h = tartest::header(tartest::H("f"));
  EXPECT_EQ(tar_header_sum(ByteView(h.data(), 512), true), HEADER_SUCCESS);
  // A checksum summed over signed bytes passes too.
  Bytes s = tartest::header(tartest::H("\xe9t\xe9"));
  int sum = 0;
  // The checksum field counts as eight blanks in its own sum, so it must be blanked before adding
  // up and filled in afterwards.
  std::memset(s.data() + 148, ' ', 8);
  // The byte 0xe9 adds 233 unsigned but -23 signed. The two in the name put the sums 512 apart, so
  // only the signed sum matches the stored number.
  for (int i = 0; i < 512; ++i) sum += static_cast<int8_t>(s[i]);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06o", sum);
  std::memcpy(s.data() + 148, buf, 7);
  EXPECT_EQ(tar_header_sum(ByteView(s.data(), 512), true), HEADER_SUCCESS);
  // Turns 0xe9 into 0xe8, which lowers both sums by one, so neither matches any more.
  s[0] ^= 1;
  EXPECT_EQ(tar_header_sum(ByteView(s.data(), 512), true), HEADER_FAILURE);

  // Apart from the magic and the two star times the block is zero, so each result below depends on
  // these three inputs alone.
  auto format = [](const std::string& magic, uint64_t ext, bool star) {
    Bytes b(512, 0);
    tartest::put(b, 257, magic);
    if (star) {
      tartest::put(b, 476, "14020065277 ");
      tartest::put(b, 488, "14020065277 ");
    }
    return tar_format_of(ByteView(b.data(), 512), ext);
  };
  // The literal is split because "\000" would be read as a single octal escape. The explicit
  // length keeps the NUL in the middle.
  EXPECT_EQ(format(std::string("ustar\0"
                               "00",
                               8),
                   0, false),
            FMT_USTAR);
  EXPECT_EQ(format(std::string("ustar\0"
                               "00",
                               8),
                   600, false),
            FMT_POSIX);
  EXPECT_EQ(format(std::string("ustar\0"
                               "00",
                               8),
                   0, true),
            FMT_STAR);
  EXPECT_EQ(format(std::string("ustar  \0", 8), 0, false), FMT_OLDGNU);
  EXPECT_EQ(format(std::string("USTAR\0"
                               "00",
                               8),
                   0, false),
            FMT_V7);
  EXPECT_STREQ(tar_format_name(FMT_POSIX), "posix");
  EXPECT_STREQ(tar_format_name(-1), "unknown");
  EXPECT_STREQ(tar_format_name(FMT_GNU), "gnu");
  EXPECT_STREQ(header_status_name(9), "HEADER_UNCASED");
}

// Every field decoder against the published offsets and widths of its
// dialect: a block whose byte i holds i % 251 + 1 shows each field by where
// its first byte came from.
TEST(TarHeader, FieldsSitAtThePublishedOffsets) {
  Bytes b(512);
  // No byte is zero, so an unfilled field cannot match. A period of 251 instead of 256 also
  // separates offsets 256 apart: byte 0 holds 1, byte 256 holds 6.
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i % 251 + 1);
  const ByteView block(b.data(), 512);
  struct Field {
    const char* what;
    ByteView view;
    uint64_t off, len;
  };
  const posix_header f = read_posix_header(block, 1536);
  const oldgnu_header g = read_oldgnu_header(block);
  const star_header s = read_star_header(block);
  const star_in_header ss = read_star_in_header(block);
  const sparse_header e = read_sparse_header(block, 2048);
  const Field fields[] = {
      {"name", f.name, 0, 100},
      {"mode", f.mode, 100, 8},
      {"uid", f.uid, 108, 8},
      {"gid", f.gid, 116, 8},
      {"size", f.size, 124, 12},
      {"mtime", f.mtime, 136, 12},
      {"chksum", f.chksum, 148, 8},
      {"linkname", f.linkname, 157, 100},
      {"magic", f.magic, 257, 6},
      {"version", f.version, 263, 2},
      {"uname", f.uname, 265, 32},
      {"gname", f.gname, 297, 32},
      {"devmajor", f.devmajor, 329, 8},
      {"devminor", f.devminor, 337, 8},
      {"prefix", f.prefix, 345, 155},
      {"gnu atime", g.atime, 345, 12},
      {"gnu ctime", g.ctime, 357, 12},
      {"gnu offset", g.offset, 369, 12},
      {"gnu longnames", g.longnames, 381, 4},
      {"gnu first entry offset", g.sp[0].offset, 386, 12},
      {"gnu first entry numbytes", g.sp[0].numbytes, 398, 12},
      {"gnu second entry offset", g.sp[1].offset, 410, 12},
      {"gnu last entry numbytes", g.sp[3].numbytes, 470, 12},
      {"gnu realsize", g.realsize, 483, 12},
      {"star prefix", s.prefix, 345, 131},
      {"star atime", s.atime, 476, 12},
      {"star ctime", s.ctime, 488, 12},
      {"star first entry offset", ss.sp[0].offset, 356, 12},
      {"star last entry numbytes", ss.sp[3].numbytes, 440, 12},
      {"extension first entry", e.sp[0].offset, 0, 12},
      {"extension last entry", e.sp[20].numbytes, 492, 12},
  };
  for (const Field& x : fields) {
    // The width is asserted first, so the memcmp below never reads past the end of the view.
    ASSERT_EQ(x.view.size, x.len) << x.what;
    EXPECT_EQ(std::memcmp(x.view.ptr, b.data() + x.off, x.len), 0) << x.what;
  }
  EXPECT_EQ(f.typeflag, b[156]);
  EXPECT_EQ(g.unused_pad2, b[385]);
  EXPECT_EQ(g.isextended, b[482]);
  EXPECT_EQ(ss.prefix, b[345]);
  EXPECT_EQ(ss.isextended, b[355]);
  EXPECT_EQ(e.isextended, b[504]);
  EXPECT_EQ(f.offset, 1536u);
  EXPECT_EQ(e.offset, 2048u);
  // The record keeps its bytes when the block is gone.
  b.assign(512, 0);
  EXPECT_EQ(f.name.bytes[0], 1);
  // No block, no fields: every byte zero.
  EXPECT_TRUE(tar_text(read_posix_header(ByteView()).name).empty());
  EXPECT_EQ(read_posix_header(ByteView()).typeflag, 0);
  // The pattern has no NUL, so the text runs to the full width of the field.
  EXPECT_EQ(tar_text(f.magic).size(), 6u);
}

TEST(TarMember, ModeTextAndDates) {
  char t[10];
  struct {
    std::string field;
    // All three triplets are alike, and a letter appears when any class has its bit: 0644 gives
    // 6|4|4 = 6, hence "rw-" three times. The set-user-ID bit of 0004000 adds no letter.
    const char* text;
  } modes[] = {{"0000644", "rw-rw-rw-"},
               {"0000755", "rwxrwxrwx"},
               {"0000444", "r--r--r--"},
               {"0004000", "---------"},
               {"0000001", "--x--x--x"}};
  for (const auto& m : modes) {
    tar_mode_text(tar_mode(ByteView(reinterpret_cast<const uint8_t*>(m.field.data()), m.field.size())), t);
    EXPECT_STREQ(t, m.text);
  }
  // The expected dates are in UTC, so the zone must be set before the first tar_date call.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_STREQ(tar_date(1700000000, 123456789), "2023-11-14 22:13");
  EXPECT_STREQ(tar_date(0xFFFFFFFFLL, 0), "<invalid time (0xffffffff)>");
  EXPECT_STREQ(tar_date(-1, 0), "1969-12-31 23:59");
  // A negative time with a fraction rounds toward zero.
  EXPECT_STREQ(tar_date(-61, 500000000), "1969-12-31 23:59");
  // -62 is 23:58:58. The case above, -61 s plus half a second, is -60.5, which becomes -60 and so
  // 23:59:00; rounding down would have shown 23:58.
  EXPECT_STREQ(tar_date(-62, 0), "1969-12-31 23:58");
  // Beyond what the calendar conversion takes: the decimal seconds.
  EXPECT_STREQ(tar_date(INT64_MIN, 0), "-9223372036854775808");
}

TEST(TarWalk, TrailingSlashesOfTheLastComponent) {
  struct {
    std::string in, out;
    // Whether anything was removed. A bare "/" and the drive root "c:/" stay whole, the doubled
    // slash inside "a//b//" is kept, and a backslash counts as a slash.
    bool cut;
  } cases[] = {{"dir/", "dir", true}, {"a//b//", "a//b", true},  {"/", "/", false}, {"c:/", "c:/", false},
               {"x\\", "x", true},    {"plain", "plain", false}, {"", "", false}};
  for (const auto& c : cases) {
    // The function shortens its argument in place, so it works on a copy of the constant case.
    std::string s = c.in;
    EXPECT_EQ(cut_trailing_slashes(s), c.cut) << c.in;
    EXPECT_EQ(s, c.out) << c.in;
  }
}

}  // namespace
