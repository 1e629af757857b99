// The JSON documents of the picture viewers: a GIF comment holding a quote
// run, NUL, ESC and a lone 0xFF keeps the document's shape, and the facts of
// the real files agree with ImageMagick's identify (sizes, frames, frame
// places and delays, comments).
#include <gtest/gtest.h>
#include <rapidjson/pointer.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::at;
using testing_support::text_of;

using testing_support::command_output;
using testing_support::json_lines;
using testing_support::lines_of;
using testing_support::parse_json;
using testing_support::run_zinth;
using testing_support::TempDir;
using testing_support::write_file;

// Runs the program with -json on picture files, parses the one line it prints and checks the
// result in two ways. A GIF built in memory has its member names and comment text compared with
// fixed strings, while the fixtures have their sizes and frame facts put into the layout of an
// identify format and compared as text. The first path goes through document, the reference
// through identify, and the parameterised suites join both for one fixture each. ImageMagick must
// be at /usr/bin/identify, since these comparisons fail without it instead of being skipped.
const std::string kFixtures = ZINTH_FIXTURES;

// Joins the names in document order, each with a comma after it, so {"a":1,"b":2} gives "a,b,".
// Comparing that one string catches an extra, a missing and a moved member alike.
std::string member_names(const rapidjson::Value& o) {
  std::string names;
  for (const auto& m : o.GetObject()) names += text_of(m.name) + ",";
  return names;
}

// More or fewer than one line is recorded as a failure but does not stop here, because a function
// that returns a value cannot use ASSERT. With no line at all an empty string is parsed, so
// lines[0] is not read out of range, and the callers then assert that they got an object.
rapidjson::Document document(const std::string& dir, const std::string& args) {
  const std::vector<std::string> lines = json_lines(run_zinth(dir, "-json " + args).out);
  EXPECT_EQ(lines.size(), 1u);
  return parse_json(lines.empty() ? std::string() : lines[0]);
}

TEST(PicturesJson, AHostileGifCommentKeepsTheShape) {
  // The length 10 is given because the text holds a NUL, which would end it early. The "a" is
  // added apart, since written straight after \xFF it would be read as one more hex digit. If the
  // quotes were printed unescaped, they would close the string and start a member "x".
  const std::string comment = std::string("\",\"x\":\"\0\x1B\xFF", 10) + "a";
  std::string gif("GIF89a", 6);
  gif += std::string("\x01\x00\x01\x00\x80\x00\x00", 7);  // 1x1, a global table of 2
  gif += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);      // black, white
  // The 11 bytes of the comment fit one sub-block, whose size byte can announce 255 at the most;
  // the zero byte ends the comment.
  gif += std::string("\x21\xFE", 2) + static_cast<char>(comment.size()) + comment + std::string(1, '\0');
  gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // one pixel
  gif += std::string("\x02\x02\x44\x01\x00\x3B", 6);                   // clear, 0, end; the trailer
  TempDir tmp;
  write_file(tmp.file("hostile.gif"), gif);
  const rapidjson::Document d = document(tmp.path(), "-gif hostile.gif");
  ASSERT_TRUE(d.IsObject());
  EXPECT_EQ(member_names(d),
            "file,size,viewer,format,header,logical_screen_descriptor,global_color_table,blocks,diagnostics,");
  const auto& blocks = at(d, "blocks").GetArray();
  ASSERT_EQ(blocks.Size(), 3u);
  EXPECT_EQ(member_names(blocks[0]), "offset,block,label,kind,comment,sub_blocks,data_bytes,");
  // The NUL and the ESC come back unchanged, while the lone 0xFF, which is not valid UTF-8,
  // becomes the three bytes of U+FFFD. That makes 9 + 3 = 12 bytes before the "a".
  EXPECT_EQ(text_of(at(blocks[0], "comment")), std::string("\",\"x\":\"\0\x1B\xEF\xBF\xBD", 12) + "a");
  EXPECT_EQ(text_of(at(blocks[1], "block")), "image");
  EXPECT_EQ(text_of(at(blocks[2], "block")), "trailer");
}

// identify's answer for each frame of a file, one line each.
std::vector<std::string> identify(const std::string& path, const char* format) {
  // The doubled backslash hands identify a literal \n, which it expands to a line end after each
  // frame; without it the answers of all frames would run together.
  return lines_of(
      command_output("/usr/bin/identify -format '" + std::string(format) + "\\n' '" + path + "' 2>/dev/null"));
}

// The parameter is a file name inside the gif fixture directory.
class GifJsonFacts : public ::testing::TestWithParam<const char*> {};

TEST_P(GifJsonFacts, FramesAgreeWithIdentify) {
  const std::string name = std::string("gif/") + GetParam();
  const rapidjson::Document d = document(kFixtures, "-gif " + name);
  ASSERT_TRUE(d.IsObject());
  const rapidjson::Value& screen = at(d, "logical_screen_descriptor");
  std::vector<std::string> ours;
  std::string comment;
  uint64_t delay = 0;
  for (const rapidjson::Value& b : at(d, "blocks").GetArray()) {
    // The graphic control comes before the image it applies to, so its delay is kept here until an
    // image block is reached. It is not cleared afterwards: a frame without a control of its own
    // repeats the last delay.
    if (b.HasMember("graphic_control")) delay = at(at(b, "graphic_control"), "delay_time").GetUint64();
    if (b.HasMember("comment") && comment.empty()) comment = text_of(at(b, "comment"));
    if (!b.HasMember("image_descriptor")) continue;
    const rapidjson::Value& i = at(b, "image_descriptor");
    // Follows the format given to identify below, where %X and %Y carry a sign. A 5x4 frame at 2,1
    // on a 10x8 screen with delay 20 gives "5 4 +2 +1 10 8 20".
    ours.push_back(std::to_string(at(i, "image_width").GetUint64()) + " " +
                   std::to_string(at(i, "image_height").GetUint64()) + " +" +
                   std::to_string(at(i, "image_left_position").GetUint64()) + " +" +
                   std::to_string(at(i, "image_top_position").GetUint64()) + " " +
                   std::to_string(at(screen, "logical_screen_width").GetUint64()) + " " +
                   std::to_string(at(screen, "logical_screen_height").GetUint64()) + " " + std::to_string(delay));
  }
  EXPECT_EQ(ours, identify(kFixtures + "/" + name, "%w %h %X %Y %W %H %T"));
  // Only the first comment that is not empty was kept, and it is held against the answer for the
  // first frame. at(0) throws when identify printed nothing, which fails the test.
  EXPECT_EQ(comment, identify(kFixtures + "/" + name, "%c").at(0));
}

INSTANTIATE_TEST_SUITE_P(Real, GifJsonFacts,
                         ::testing::Values("anim_loop.gif", "anim_local.gif", "pillow_anim.gif", "plaintext.gif",
                                           "transparent.gif", "interlace_13x11.gif", "comment_hi.gif", "noise48.gif",
                                           "tiny87a.gif"),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the name
                           // is cut at the first dot: "anim_loop.gif" becomes "anim_loop".
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

struct SizeCase {
  const char* args;  // the switch and the file
  const char* file;
  const char* width;  // the JSON pointers of the width and the height
  const char* height;
};

class PictureJsonSizes : public ::testing::TestWithParam<SizeCase> {};

// The absolute value is taken because a top-down bitmap stores a negative height, while identify
// reports a positive one. A pointer that leads nowhere records a failure and yields 0 instead of
// being followed.
uint64_t number_at(const rapidjson::Document& d, const char* pointer) {
  const rapidjson::Value* v = rapidjson::Pointer(pointer).Get(d);
  EXPECT_NE(v, nullptr) << pointer;
  return v == nullptr ? 0 : static_cast<uint64_t>(std::llabs(v->GetInt64()));
}

TEST_P(PictureJsonSizes, AgreeWithIdentify) {
  const SizeCase c = GetParam();
  const rapidjson::Document d = document(kFixtures, std::string(c.args) + " " + c.file);
  ASSERT_TRUE(d.IsObject());
  const std::string ours = std::to_string(number_at(d, c.width)) + " " + std::to_string(number_at(d, c.height));
  EXPECT_EQ(ours, identify(kFixtures + "/" + c.file, "%w %h").at(0)) << c.file;
}

// The converters need a place to write, and /dev/null throws the bitmap away because only the JSON
// matters here. With no name generator the cases are numbered from 0 in this order.
INSTANTIATE_TEST_SUITE_P(
    Real, PictureJsonSizes,
    ::testing::Values(SizeCase{"-bmp", "bmp/pil_2x2.bmp", "/BITMAPINFOHEADER/biWidth", "/BITMAPINFOHEADER/biHeight"},
                      SizeCase{"-bmp", "bmp/im_4.bmp", "/BITMAPINFOHEADER/biWidth", "/BITMAPINFOHEADER/biHeight"},
                      SizeCase{"-bmp", "bmp/im_24.bmp", "/BITMAPINFOHEADER/biWidth", "/BITMAPINFOHEADER/biHeight"},
                      SizeCase{"-bmp", "bmp/pbm_8.bmp", "/BITMAPINFOHEADER/biWidth", "/BITMAPINFOHEADER/biHeight"},
                      SizeCase{"-bmp", "bmp/topdown_24.bmp", "/BITMAPINFOHEADER/biWidth", "/BITMAPINFOHEADER/biHeight"},
                      SizeCase{"-ppm:/dev/null", "ppm/im_plasma.ppm", "/header/width", "/header/height"},
                      SizeCase{"-ppm:/dev/null", "ppm/pil_4x4.ppm", "/header/width", "/header/height"},
                      SizeCase{"-rgb:/dev/null", "rgb/im_rle_rgb.sgi", "/header/XSIZE", "/header/YSIZE"},
                      SizeCase{"-rgb:/dev/null", "rgb/pil_grey.sgi", "/header/XSIZE", "/header/YSIZE"},
                      SizeCase{"-rgb:/dev/null", "rgb/im_16bit.sgi", "/header/XSIZE", "/header/YSIZE"}));

}  // namespace
