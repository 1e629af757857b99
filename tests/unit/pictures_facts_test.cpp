// The picture viewers against independent readers: the pixels that the
// bitmap dump prints are those that netpbm's bmptopnm decodes from the same
// file, and every bitmap that the PPM and SGI converters write reads back, in
// netpbm's bmptopnm and in ImageMagick, as the pixels that netpbm and
// ImageMagick decode from the input, with no pixel differing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run_zinth.h"

namespace {

using testing_support::command_output;
using testing_support::read_file;
using testing_support::run_zinth;
using testing_support::TempDir;

const std::string kFixtures = ZINTH_FIXTURES;

bool have_tools() {
  return std::system("command -v bmptopnm sgitopnm pamdepth ppmtoppm >/dev/null 2>&1 && test -x /usr/bin/convert") == 0;
}

// A netpbm image as rows of red, green, blue.
struct Pixmap {
  int width = 0, height = 0;
  std::string rgb;
};

// Reads a P6 (maximum value 255) image; anything else gives an empty one.
Pixmap parse_p6(const std::string& d) {
  Pixmap p;
  std::istringstream in(d);
  std::string magic;
  int max = 0;
  in >> magic;
  auto skip_comments = [&] {
    in >> std::ws;
    while (in.peek() == '#') {
      std::string line;
      std::getline(in, line);
      in >> std::ws;
    }
  };
  skip_comments();
  in >> p.width;
  skip_comments();
  in >> p.height;
  skip_comments();
  in >> max;
  if (magic != "P6" || max != 255 || !in) return Pixmap();
  const size_t at = static_cast<size_t>(in.tellg()) + 1;
  p.rgb = d.substr(at);
  if (p.rgb.size() != 3u * p.width * p.height) return Pixmap();
  return p;
}

// Counts the pixels that differ; -1 when the sizes differ.
long differing(const Pixmap& a, const Pixmap& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return -1;
  long n = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    if (a.rgb.compare(i, 3, b.rgb, i, 3) != 0) ++n;
  return n;
}

Pixmap netpbm_of_bitmap(const std::string& path) {
  return parse_p6(command_output("bmptopnm '" + path + "' 2>/dev/null | ppmtoppm 2>/dev/null"));
}
Pixmap magick_of(const std::string& path) {
  return parse_p6(command_output("/usr/bin/convert '" + path + "' -alpha off -depth 8 PPM:- 2>/dev/null"));
}

// ---------------------------------------------------------------------------
// The bitmap dump: the pixel rows as printed, decoded with the printed colour
// table, are the pixels of bmptopnm.

struct Dump {
  int width = 0, height = 0, bits = 0;
  std::vector<uint32_t> colours;           // as printed: red, green, blue
  std::vector<std::vector<uint8_t>> rows;  // pixel bytes of each row, file order
};

Dump parse_dump(const std::string& out) {
  Dump d;
  std::istringstream in(out);
  std::string line;
  bool in_table = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Length  =", 0) == 0 && !d.rows.empty()) break;  // the recap
    if (line.rfind(" Width    = ", 0) == 0) d.width = std::atoi(line.c_str() + 12);
    if (line.rfind(" Height   = ", 0) == 0) d.height = std::atoi(line.c_str() + 12);
    if (line.rfind(" BitCount = ", 0) == 0) d.bits = std::atoi(line.c_str() + 12);
    if (line.rfind("Ind.", 0) == 0) {
      in_table = true;
      continue;
    }
    if (line.rfind("COLOUR TABLE - Count of Colours", 0) == 0) in_table = false;
    if (in_table) {
      for (size_t at = 0; at + 16 <= line.size(); at += 17) {
        int r = std::atoi(line.substr(at + 4, 3).c_str()), g = std::atoi(line.substr(at + 8, 3).c_str()),
            b = std::atoi(line.substr(at + 12, 3).c_str());
        d.colours.push_back(static_cast<uint32_t>(r << 16 | g << 8 | b));
      }
      continue;
    }
    const bool row = line.rfind("Row ", 0) == 0, more = line.rfind("    \"     ", 0) == 0;
    if (!row && !more) continue;
    if (row) d.rows.emplace_back();
    std::string hex;
    for (char c : line.substr(10))
      if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      d.rows.back().push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return d;
}

// The image the dump shows, top row first.
Pixmap decode_dump(const Dump& d) {
  Pixmap p;
  p.width = d.width;
  p.height = std::abs(d.height);
  if (static_cast<int>(d.rows.size()) < p.height) return Pixmap();
  for (int y = 0; y < p.height; ++y) {
    const std::vector<uint8_t>& row = d.rows[d.height > 0 ? p.height - 1 - y : y];
    for (int x = 0; x < p.width; ++x) {
      uint32_t rgb = 0;
      if (d.bits >= 24) {
        const size_t at = static_cast<size_t>(x) * (d.bits / 8);
        if (at + 2 >= row.size()) return Pixmap();
        rgb = static_cast<uint32_t>(row[at + 2] << 16 | row[at + 1] << 8 | row[at]);
      } else {
        const size_t bit = static_cast<size_t>(x) * d.bits;
        if (bit / 8 >= row.size()) return Pixmap();
        const unsigned index = (row[bit / 8] >> (8 - d.bits - bit % 8)) & ((1u << d.bits) - 1);
        if (index >= d.colours.size()) return Pixmap();
        rgb = d.colours[index];
      }
      p.rgb += static_cast<char>(rgb >> 16);
      p.rgb += static_cast<char>(rgb >> 8);
      p.rgb += static_cast<char>(rgb);
    }
  }
  return p;
}

TEST(PicturesFacts, BitmapDumpShowsThePixelsOfBmptopnm) {
  if (!have_tools()) GTEST_SKIP() << "netpbm or ImageMagick missing";
  for (const char* name :
       {"im_1.bmp", "im_4.bmp", "im_8.bmp", "im_24.bmp", "im_one_colour.bmp", "pil_1.bmp", "pil_2x2.bmp", "pil_8.bmp",
        "pil_32.bmp", "pbm_4.bmp", "pbm_8.bmp", "pbm_24.bmp", "topdown_24.bmp", "size0_24.bmp"}) {
    const std::string path = kFixtures + "/bmp/" + name;
    const Pixmap want = netpbm_of_bitmap(path);
    ASSERT_GT(want.width, 0) << name;
    const Dump dump = parse_dump(run_zinth(kFixtures + "/bmp", std::string("-v0 -bmp ") + name).out);
    EXPECT_EQ(differing(decode_dump(dump), want), 0) << name;
  }
}

// ---------------------------------------------------------------------------
// The converters: what they write reads back as the input's pixels.

struct Converted {
  const char* fixture;
  const char* reference;  // a command that prints the input as a P6 of maximum value 255
};

void expect_written_bitmap(const std::string& bmp, const Pixmap& want, const std::string& what) {
  const Pixmap netpbm = netpbm_of_bitmap(bmp);
  const Pixmap magick = magick_of(bmp);
  ASSERT_GT(want.width, 0) << what;
  EXPECT_EQ(differing(netpbm, want), 0) << what << " (bmptopnm)";
  EXPECT_EQ(differing(magick, want), 0) << what << " (ImageMagick)";
  EXPECT_EQ(command_output("/usr/bin/identify -format '%m %z %C' '" + bmp + "' 2>/dev/null"), "BMP3 8 None") << what;
}

TEST(PicturesFacts, SgiBitmapsReadBackAsTheInput) {
  if (!have_tools()) GTEST_SKIP() << "netpbm or ImageMagick missing";
  const Converted cases[] = {
      {"im_rle_rgb.sgi", "magick"}, {"im_rle_grey.sgi", "magick"},  {"im_rle_rgba.sgi", "magick"},
      {"pbm_rle.sgi", "magick"},    {"pbm_verbatim.sgi", "magick"}, {"pil_2x2.sgi", "magick"},
      {"pil_grey.sgi", "magick"},   {"pil_rgba.sgi", "magick"},     {"rle_grey_2x2.sgi", "netpbm"},
      {"im_16bit.sgi", "netpbm"},  // two bytes a sample, rounded to one as netpbm rounds
      {"rle16_rgb.sgi", "netpbm"},
  };
  TempDir dir;
  for (const Converted& c : cases) {
    const std::string in = kFixtures + "/rgb/" + c.fixture;
    const std::string before = read_file(in);
    const std::string out = dir.file(std::string(c.fixture) + ".bmp");
    auto r = run_zinth(kFixtures + "/rgb", "-v0 '-rgb:" + out + "' " + c.fixture);
    EXPECT_NE(r.out.find("Sucessful decode of an SGI RGB file...\r\n"), std::string::npos) << c.fixture;
    const Pixmap want =
        std::string(c.reference) == "magick"
            ? magick_of(in)
            : parse_p6(command_output("sgitopnm '" + in +
                                      "' 2>/dev/null | pamdepth 255 2>/dev/null | ppmtoppm 2>/dev/null"));
    expect_written_bitmap(out, want, c.fixture);
    EXPECT_EQ(read_file(in), before) << c.fixture;
  }
}

TEST(PicturesFacts, PpmBitmapsReadBackAsTheInput) {
  if (!have_tools()) GTEST_SKIP() << "netpbm or ImageMagick missing";
  TempDir dir;
  for (const char* name :
       {"im_comment.ppm", "im_plasma.ppm", "pbm_orange.ppm", "pil_4x4.ppm", "edge_2x1.ppm", "lower_p6.ppm"}) {
    const std::string in = kFixtures + "/ppm/" + name;
    const std::string before = read_file(in);
    const std::string out = dir.file(std::string(name) + ".bmp");
    auto r = run_zinth(kFixtures + "/ppm", "-v0 '-ppm:" + out + "' " + name);
    EXPECT_EQ(r.code, 0) << name;
    // The input itself is the reference: its pixels follow the header.
    Pixmap want = parse_p6(before);
    // No other reader takes "p6" in small letters; its pixels are those of edge_2x1.ppm.
    if (std::string(name) == "lower_p6.ppm") want = parse_p6(read_file(kFixtures + "/ppm/edge_2x1.ppm"));
    expect_written_bitmap(out, want, name);
    EXPECT_EQ(read_file(in), before) << name;
  }
}

}  // namespace
