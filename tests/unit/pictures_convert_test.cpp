// The PPM and SGI RGB converters as a user runs them: the bitmaps they write
// byte for byte, their default names in the current directory, and their
// refusal to replace any input of the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "run_zinth.h"

namespace {

using testing_support::read_file;
using testing_support::run_zinth;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kFixtures = ZINTH_FIXTURES;

std::string fixture(const std::string& name) { return read_file(kFixtures + "/" + name); }

bool exists(const std::string& path) { return std::filesystem::exists(path); }

std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// The 54 header bytes of a 24-bit bitmap as the converters write them.
std::string headers(uint32_t width, uint32_t height, uint32_t file_size, uint32_t image_size) {
  return "BM" + le32(file_size) + le32(0) + le32(54) + le32(40) + le32(width) + le32(height) +
         std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(image_size) + le32(0) + le32(0) + le32(0) + le32(0);
}

TEST(PpmConvert, TheTwoPixelBitmapUnderTheDefaultName) {
  TempDir dir;
  write_file(dir.file("a.ppm"), fixture("ppm/edge_2x1.ppm"));
  auto r = run_zinth(dir.path(), "-ppm a.ppm");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("BMP file [TEMPPPM.BMP] written.\r\n"), std::string::npos) << r.out;
  // Red and blue change places; the row is padded with two zero bytes.
  EXPECT_EQ(read_file(dir.file("TEMPPPM.BMP")),
            headers(2, 1, 62, 0) + std::string("\x00\x00\xff\x03\x02\x01\x00\x00", 8));
}

TEST(PpmConvert, ASecondConversionReplacesTheFirst) {
  TempDir dir;
  write_file(dir.file("a.ppm"), fixture("ppm/edge_2x1.ppm"));
  write_file(dir.file("b.ppm"), fixture("ppm/pil_4x4.ppm"));
  auto r = run_zinth(dir.path(), "-ppm a.ppm b.ppm");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(read_file(dir.file("TEMPPPM.BMP")).size(), 54u + 12 * 4);
  // Nothing else is left in the directory: no temporary file of either write.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 3u);
}

TEST(PpmConvert, AFileNotTakenWritesNothing) {
  TempDir dir;
  write_file(dir.file("short.ppm"), fixture("ppm/short_data.ppm"));
  write_file(dir.file("TEMPPPM.BMP"), "old");
  auto r = run_zinth(dir.path(), "-v0 -ppm short.ppm");
  EXPECT_EQ(r.out.find("BMP file"), std::string::npos);
  EXPECT_EQ(read_file(dir.file("TEMPPPM.BMP")), "old");
}

TEST(SgiConvert, TheTwoByTwoBitmapUnderTheDefaultName) {
  TempDir dir;
  write_file(dir.file("in.sgi"), fixture("rgb/pil_2x2.sgi"));
  auto r = run_zinth(dir.path(), "-v0 -rgb in.sgi");
  char cwd[4096];
  ASSERT_NE(realpath(dir.path().c_str(), cwd), nullptr);
  EXPECT_NE(r.out.find("Written [" + std::string(cwd) + "/temprgb6.bmp] file 70 bytes.\r\n"), std::string::npos)
      << r.out;
  // Pillow's image, top row red then green, bottom row blue then (10, 20, 30):
  // the SGI rows are bottom-up as the bitmap's are.
  EXPECT_EQ(read_file(dir.file("temprgb6.bmp")), headers(2, 2, 70, 16) + std::string("\xff\x00\x00\x1e\x14\x0a\x00\x00"
                                                                                     "\x00\x00\xff\x00\xff\x00\x00\x00",
                                                                                     16));
}

TEST(SgiConvert, GreyImagesHaveEqualBlueGreenAndRed) {
  TempDir dir;
  write_file(dir.file("g.sgi"), fixture("rgb/im_rle_grey.sgi"));
  run_zinth(dir.path(), "-v0 -rgb:g.bmp g.sgi");
  const std::string bmp = read_file(dir.file("g.bmp"));
  ASSERT_EQ(bmp.size(), 54u + 20 * 4);
  for (size_t row = 0; row < 4; ++row)
    for (size_t x = 0; x < 6; ++x) {
      const char* p = bmp.data() + 54 + 20 * row + 3 * x;
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << row << "," << x;
    }
}

// A run-length row decodes to at most its width, and the pixels that a row
// does not give are black, not those of the row before.
TEST(SgiConvert, RunsStopAtTheRowEndAndShortRowsEndBlack) {
  struct Case {
    const char* fixture;
    uint32_t width;
    std::string grey;  // the samples, bottom row first
  } cases[] = {
      {"run_past_row.sgi", 3, std::string("\x11\x11\x11\x01\x02\x03", 6)},
      {"rle_no_end.sgi", 4, std::string("\x09\x08\x00\x00\x07\x00\x00\x00", 8)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("in.sgi"), fixture(std::string("rgb/") + c.fixture));
    run_zinth(dir.path(), "-v0 -rgb:out.bmp in.sgi");
    const std::string bmp = read_file(dir.file("out.bmp"));
    const uint32_t stride = (c.width * 3 + 3) / 4 * 4;
    ASSERT_EQ(bmp.size(), 54u + 2 * stride) << c.fixture;
    for (uint32_t row = 0; row < 2; ++row)
      for (uint32_t x = 0; x < c.width; ++x)
        EXPECT_EQ(bmp.substr(54 + row * stride + 3 * x, 3), std::string(3, c.grey[row * c.width + x]))
            << c.fixture << " " << row << "," << x;
  }
}

// Each case names the output, the inputs (in run order) and the input it
// would have replaced.
struct Refusal {
  const char* args;
  const char* kept;
};

TEST(DerivedFiles, NoConversionReplacesAnInputOfTheRun) {
  const Refusal cases[] = {
      {"-ppm:a.ppm a.ppm", "a.ppm"},                   // the input itself
      {"-ppm:./sub/../a.ppm a.ppm", "a.ppm"},          // by another path
      {"-ppm:link.bmp a.ppm", "a.ppm"},                // through a link
      {"-ppm:hard.bmp a.ppm", "a.ppm"},                // a second name of the same file
      {"-ppm:b.ppm a.ppm b.ppm", "b.ppm"},             // an input still to come
      {"-ppm:a.ppm a.ppm b.ppm", "a.ppm"},             // an input already done
      {"-ppm:old.bmp -bmp old.bmp a.ppm", "old.bmp"},  // done, by another viewer
      {"-ppm:b.ppm a.ppm 'b.pp?'", "b.ppm"},           // to come, by a wildcard
      {"-rgb:s.sgi s.sgi", "s.sgi"},
      {"-rgb:s_link.bmp s.sgi", "s.sgi"},
  };
  for (const Refusal& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    write_file(dir.file("a.ppm"), fixture("ppm/edge_2x1.ppm"));
    write_file(dir.file("b.ppm"), fixture("ppm/pil_4x4.ppm"));
    write_file(dir.file("s.sgi"), fixture("rgb/pil_2x2.sgi"));
    write_file(dir.file("old.bmp"), fixture("bmp/pil_2x2.bmp"));
    ASSERT_EQ(symlink("a.ppm", dir.file("link.bmp").c_str()), 0);
    ASSERT_EQ(symlink("s.sgi", dir.file("s_link.bmp").c_str()), 0);
    ASSERT_EQ(link(dir.file("a.ppm").c_str(), dir.file("hard.bmp").c_str()), 0);
    const std::string before = read_file(dir.file(c.kept));
    auto r = run_zinth(dir.path(), c.args);
    EXPECT_EQ(read_file(dir.file(c.kept)), before) << c.args;
    EXPECT_NE(r.out.find("ERROR: Output file ["), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find("] is an input of this run: NOT written!\r\n"), std::string::npos) << c.args;
    EXPECT_FALSE(exists(dir.file("TEMPPPM.BMP"))) << c.args;
  }
}

TEST(DerivedFiles, TheRefusalEndsAsAFailedWrite) {
  TempDir dir;
  write_file(dir.file("a.ppm"), fixture("ppm/edge_2x1.ppm"));
  auto r = run_zinth(dir.path(), "-ppm:a.ppm a.ppm");
  EXPECT_NE(r.out.find("ERROR: Output file [a.ppm] is an input of this run: NOT written!\r\n"
                       "FAILED to write file [a.ppm].\r\n"),
            std::string::npos)
      << r.out;
  write_file(dir.file("s.sgi"), fixture("rgb/pil_2x2.sgi"));
  r = run_zinth(dir.path(), "-v0 -rgb:s.sgi s.sgi");
  // The image was decoded; only its bitmap was not written.
  EXPECT_NE(r.out.find("is an input of this run: NOT written!\r\nSucessful decode of an SGI RGB file...\r\n"),
            std::string::npos)
      << r.out;
}

}  // namespace
