// The 8-bit bitmaps the GIF viewer writes: every frame of every real GIF of
// the fixtures, read back by netpbm's bmptopnm and by ImageMagick, has the
// pixels that ImageMagick decodes from the GIF itself (with the image's own
// table and with the full table of '+'); and the names, layouts, the
// transparent translation and the refusal to replace an input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "run_zinth.h"

namespace {

using testing_support::command_output;
using testing_support::read_file;
using testing_support::run_zinth;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kFixtures = std::string(ZINTH_FIXTURES) + "/gif/";

// A binary pixmap's size and pixels; its comment lines are passed over.
struct Pixmap {
  int width = -1, height = -1;
  std::string pixels;
  bool operator==(const Pixmap&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pixmap& p) {
  return os << p.width << "x" << p.height << ", " << p.pixels.size() << " bytes of pixels";
}

Pixmap parse_ppm(const std::string& s) {
  Pixmap p;
  size_t at = 0;
  auto token = [&]() {
    for (;;) {
      while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
      if (at < s.size() && s[at] == '#') {
        while (at < s.size() && s[at] != '\n') ++at;
        continue;
      }
      break;
    }
    const size_t from = at;
    while (at < s.size() && !std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    return s.substr(from, at - from);
  };
  if (token() != "P6") return p;
  const int w = std::stoi(token()), h = std::stoi(token());
  if (token() != "255") return p;
  ++at;  // the one white space byte before the pixels
  p.width = w;
  p.height = h;
  p.pixels = s.substr(at);
  return p;
}

// The names of the "Have written BMP to [...] of N bytes." lines.
std::vector<std::string> written(const std::string& out) {
  static const std::string kHead = "Have written BMP to [";
  std::vector<std::string> names;
  for (size_t at = out.find(kHead); at != std::string::npos; at = out.find(kHead, at + 1)) {
    const size_t eol = out.find("\r\n", at);
    const size_t close = out.rfind("] of ", eol);
    if (close != std::string::npos && close > at)
      names.push_back(out.substr(at + kHead.size(), close - at - kHead.size()));
  }
  return names;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class GifBitmaps : public testing::TestWithParam<const char*> {};

TEST_P(GifBitmaps, FramesReadBackWithThePixelsOfTheGif) {
  TempDir dir;
  const std::string gif = dir.file("in.gif");
  write_file(gif, read_file(kFixtures + GetParam()));
  const int frames = std::stoi(command_output("/usr/bin/identify -format '%n\\n' " + quoted(gif) + " | head -1"));
  for (const char* option : {"-gif:own.bmp", "-gif+full.bmp"}) {
    const std::vector<std::string> names = written(run_zinth(dir.path(), std::string(option) + " in.gif").out);
    ASSERT_EQ(static_cast<int>(names.size()), frames) << option;
    for (int i = 0; i < frames; ++i) {
      const std::string bmp = dir.file(names[i]);
      const Pixmap want =
          parse_ppm(command_output("/usr/bin/convert " + quoted(gif + "[" + std::to_string(i) + "]") + " ppm:-"));
      ASSERT_GT(want.width, 0) << "frame " << i;
      EXPECT_EQ(parse_ppm(command_output("bmptopnm " + quoted(bmp) + " 2>/dev/null | ppmtoppm 2>/dev/null")), want)
          << option << " frame " << i << " by bmptopnm";
      // ImageMagick takes "[2]" at the end of a name as a frame number.
      const std::string plain = dir.file("check.bmp");
      write_file(plain, read_file(bmp));
      EXPECT_EQ(parse_ppm(command_output("/usr/bin/convert " + quoted(plain) + " ppm:-")), want)
          << option << " frame " << i << " by ImageMagick";
    }
  }
  EXPECT_EQ(read_file(gif), read_file(kFixtures + GetParam()));
}

const char* const kFiles[] = {
    "tiny87a.gif",
    "tiny89a.gif",
    "interlace_1x8.gif",
    "interlace_13x11.gif",
    "transparent.gif",
    "odd_1x1.gif",
    "odd_37x3.gif",
    "odd_2x29.gif",
    "noise48.gif",
    "anim_loop.gif",
    "anim_local.gif",
    "comment_hi.gif",
    "pillow_anim.gif",
    "plaintext.gif",
    "codesize/cs2.gif",
    "codesize/cs3.gif",
    "codesize/cs4.gif",
    "codesize/cs5.gif",
    "codesize/cs6.gif",
    "codesize/cs7.gif",
    "codesize/cs8.gif",
    "made/deferred_clear.gif",
    "made/one_byte_blocks.gif",
    "made/min_size_11.gif",
    "made/local_only.gif",
    "made/transparent_teal.gif",
    "made/junk_between.gif",
};

INSTANTIATE_TEST_SUITE_P(Fixtures, GifBitmaps, testing::ValuesIn(kFiles), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

uint32_t le32_at(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8) |
         (static_cast<uint8_t>(s[at + 2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}

TEST(GifBitmapFiles, NamesOfEachImage) {
  TempDir dir;
  write_file(dir.file("a.gif"), read_file(kFixtures + "anim_local.gif"));
  EXPECT_EQ(written(run_zinth(dir.path(), "-gif: a.gif").out),
            (std::vector<std::string>{"TEMP0001.bmp", "TEMP0002.bmp", "TEMP0003.bmp"}));
  EXPECT_EQ(written(run_zinth(dir.path(), "-gif:x.bmp a.gif").out),
            (std::vector<std::string>{"x.bmp", "x.bmp.[2]", "x.bmp.[3]"}));
  for (const char* name : {"TEMP0001.bmp", "TEMP0003.bmp", "x.bmp", "x.bmp.[2]", "x.bmp.[3]"})
    EXPECT_EQ(read_file(dir.file(name)).substr(0, 2), "BM") << name;
}

TEST(GifBitmapFiles, OwnTableOrFullTable) {
  TempDir dir;
  write_file(dir.file("a.gif"), read_file(kFixtures + "anim_local.gif"));
  run_zinth(dir.path(), "-gif:own.bmp a.gif");
  run_zinth(dir.path(), "-gif+full.bmp a.gif");
  struct Case {
    const char* name;
    uint32_t offset, colours_used, size;
  } cases[] = {
      {"own.bmp", 54 + 4 * 4, 4, 54 + 16 + 8 * 4},      // the global table of 4, rows of 6 padded to 8
      {"own.bmp.[2]", 54 + 4 * 2, 2, 54 + 8 + 8 * 4},   // its own local table of 2
      {"own.bmp.[3]", 54 + 4 * 4, 4, 54 + 16 + 8 * 4},  // back on the global table
      {"full.bmp", 1078, 0, 1078 + 8 * 4},
      {"full.bmp.[2]", 1078, 0, 1078 + 8 * 4},
  };
  for (const Case& c : cases) {
    const std::string b = read_file(dir.file(c.name));
    ASSERT_EQ(b.size(), c.size) << c.name;
    EXPECT_EQ(le32_at(b, 2), c.size) << c.name;
    EXPECT_EQ(le32_at(b, 10), c.offset) << c.name;
    EXPECT_EQ(le32_at(b, 14), 40u) << c.name;
    EXPECT_EQ(le32_at(b, 18), 6u) << c.name;
    EXPECT_EQ(le32_at(b, 22), 4u) << c.name;
    EXPECT_EQ(le32_at(b, 26), 1u | (8u << 16)) << c.name;  // planes 1, 8 bits
    EXPECT_EQ(le32_at(b, 34), 8u * 4) << c.name;
    EXPECT_EQ(le32_at(b, 46), c.colours_used) << c.name;
  }
  // The third image's table is the global one (green first), not the second's local one (red first).
  const std::string third = read_file(dir.file("own.bmp.[3]"));
  EXPECT_EQ(third.substr(54, 4), std::string("\x00\x80\x00\x00", 4));
  const std::string full3 = read_file(dir.file("full.bmp.[3]"));
  EXPECT_EQ(full3.substr(54, 4), std::string("\x00\x80\x00\x00", 4));
}

TEST(GifBitmapFiles, TheTransparentIndexBecomesTheLastTeal) {
  TempDir dir;
  write_file(dir.file("t.gif"), read_file(kFixtures + "made/transparent_teal.gif"));
  run_zinth(dir.path(), "-gift:t.bmp t.gif");
  run_zinth(dir.path(), "-gif:plain.bmp t.gif");
  const std::string t = read_file(dir.file("t.bmp")), plain = read_file(dir.file("plain.bmp"));
  const size_t bits = 54 + 4 * 8;
  // Rows bottom-up: the second row (4 3 0 3) first, then 3 1 3 2.
  EXPECT_EQ(t.substr(bits), std::string("\x04\x06\x00\x06\x06\x01\x06\x02", 8));
  EXPECT_EQ(plain.substr(bits), std::string("\x04\x03\x00\x03\x03\x01\x03\x02", 8));
}

TEST(GifBitmapFiles, AnInputIsNeverReplaced) {
  TempDir dir;
  const std::string original = read_file(kFixtures + "tiny87a.gif");
  write_file(dir.file("a.gif"), original);
  write_file(dir.file("b.gif"), original);
  ASSERT_EQ(link(dir.file("a.gif").c_str(), dir.file("hard.bmp").c_str()), 0);
  ASSERT_EQ(symlink("a.gif", dir.file("soft.bmp").c_str()), 0);
  struct Case {
    const char* args;
    const char* refused;
  } cases[] = {
      {"-gif:a.gif a.gif", "a.gif"},        // the input itself
      {"-gif:./a.gif a.gif", "./a.gif"},    // by another path
      {"-gif:hard.bmp a.gif", "hard.bmp"},  // a hard link to it
      {"-gif:soft.bmp a.gif", "soft.bmp"},  // a symbolic link to it
      {"-gif:b.gif a.gif b.gif", "b.gif"},  // an input still to come
      {"-gif:a.gif b.gif a.gif", "a.gif"},  // and the same the other way round
  };
  for (const Case& c : cases) {
    const std::string out = run_zinth(dir.path(), c.args).out;
    EXPECT_NE(out.find("ERROR: Output file [" + std::string(c.refused) + "] is an input of this run: NOT written!\r\n"),
              std::string::npos)
        << c.args;
    EXPECT_EQ(out.find("Have written"), std::string::npos) << c.args;
    EXPECT_EQ(read_file(dir.file("a.gif")), original) << c.args;
    EXPECT_EQ(read_file(dir.file("b.gif")), original) << c.args;
  }
  // A name that cannot be made says nothing, and the walk goes on.
  const std::string out = run_zinth(dir.path(), "-gif:no/such/dir/x.bmp a.gif").out;
  EXPECT_EQ(out.find("Have written"), std::string::npos);
  EXPECT_EQ(out.find("ERROR"), std::string::npos);
  EXPECT_NE(out.find("Reached normal GIF terminator"), std::string::npos);
}

}  // namespace
