// The GIF viewer against two independent readers: for each real GIF of the
// fixtures, the logical screen, the global and local colour tables, every
// image's place, size and interlacing, the graphic control records (delay and
// transparent index), the loop count and the comments that zinth prints are
// compared with giflib's giftext and with gifsicle --info.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_zinth.h"

namespace {

using testing_support::command_output;

struct Image {
  int width = 0, height = 0;
  bool interlaced = false;
  int local = 0;  // entries of the local table, 0 without one
  bool operator==(const Image&) const = default;
};

struct Facts {
  int screen_w = -1, screen_h = -1;
  int global = 0;  // entries of the global table, 0 without one
  std::vector<Image> images;
  std::vector<int> delays;
  std::vector<int> transparent;  // the transparent index of each control block, -1 when off
  int loop = -1;                 // the Netscape loop count, -1 without the block
  std::vector<std::string> comments;
};

std::ostream& operator<<(std::ostream& os, const Image& i) {
  return os << i.width << "x" << i.height << (i.interlaced ? " interlaced" : "") << " local " << i.local;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

int to_int(const std::string& s) { return std::stoi(s); }

// zinth's account of one file at the full level.
Facts zinth_facts(const std::string& name) {
  const std::string out = command_output("cd '" ZINTH_FIXTURES "/gif' && '" ZINTH_BINARY "' -gif '" + name +
                                         "' </dev/null");
  static const std::regex screen(R"(^GIF Image: wid=(\d+), ht=(\d+), colors=(\d+), aspect=\d+, colmap=([TF]))");
  static const std::regex image(R"(^Local Image Descriptor\(9\): wid=(\d+), ht=(\d+), inter=([TF]) colmap=([TF]))");
  static const std::regex table(R"(^COLOUR TABLE - Count of RGBs = (\d+) )");
  static const std::regex control(R"(^Ex=F9 GCE b=([0-9A-F]{2}) d=(\d+) i=(\d+) )");
  static const std::regex loop(R"(^Ex=FF Got Netscape - loop=(\d+) )");
  static const std::regex comment(R"(^Ex=FE Comment=(.*) $)");
  Facts f;
  bool local_pending = false;
  std::smatch m;
  for (const std::string& l : lines_of(out)) {
    if (std::regex_search(l, m, screen)) {
      f.screen_w = to_int(m[1]);
      f.screen_h = to_int(m[2]);
      f.global = m[4] == "T" ? to_int(m[3]) : 0;
    } else if (std::regex_search(l, m, image)) {
      f.images.push_back({to_int(m[1]), to_int(m[2]), m[3] == "T", 0});
      local_pending = m[4] == "T";
    } else if (local_pending && std::regex_search(l, m, table)) {
      f.images.back().local = to_int(m[1]);
      local_pending = false;
    } else if (std::regex_search(l, m, control)) {
      f.delays.push_back(to_int(m[2]));
      f.transparent.push_back((std::stoi(m[1], nullptr, 16) & 1) ? to_int(m[3]) : -1);
    } else if (std::regex_search(l, m, loop)) {
      f.loop = to_int(m[1]);
    } else if (std::regex_search(l, m, comment)) {
      f.comments.push_back(m[1]);
    }
  }
  return f;
}

// giftext for the screen, the images and the control blocks; gifsicle --info
// for the table sizes, the loop count and the comments.
Facts reader_facts(const std::string& name) {
  const std::string path = std::string(ZINTH_FIXTURES) + "/gif/" + name;
  static const std::regex screen(R"(Screen Size - Width = (\d+), Height = (\d+)\.)");
  static const std::regex image(R"(Image Size - Left = \d+, Top = \d+, Width = (\d+), Height = (\d+)\.)");
  static const std::regex delay(R"(DelayTime: (\d+))");
  static const std::regex on(R"(Transparency on: (yes|no))");
  static const std::regex index(R"(Transparent Index: (-?\d+))");
  Facts f;
  bool transparent_on = false;
  std::smatch m;
  for (const std::string& l : lines_of(command_output("giftext '" + path + "' 2>&1"))) {
    if (std::regex_search(l, m, screen)) {
      f.screen_w = to_int(m[1]);
      f.screen_h = to_int(m[2]);
    } else if (std::regex_search(l, m, image)) {
      f.images.push_back({to_int(m[1]), to_int(m[2]), false, 0});
    } else if (l.find("Image is Interlaced.") != std::string::npos) {
      f.images.back().interlaced = true;
    } else if (std::regex_search(l, m, delay)) {
      f.delays.push_back(to_int(m[1]));
    } else if (std::regex_search(l, m, on)) {
      transparent_on = m[1] == "yes";
    } else if (std::regex_search(l, m, index)) {
      f.transparent.push_back(transparent_on ? to_int(m[1]) : -1);
    }
  }
  static const std::regex global(R"(^  global color table \[(\d+)\])");
  static const std::regex local(R"(^    local color table \[(\d+)\])");
  static const std::regex count(R"(^  loop count (\d+))");
  static const std::regex comment(R"(^    comment (.*)$)");
  size_t image_no = 0;
  for (const std::string& l : lines_of(command_output("gifsicle --info '" + path + "' 2>&1"))) {
    if (std::regex_search(l, m, global)) f.global = to_int(m[1]);
    if (l.rfind("  + image #", 0) == 0) ++image_no;
    if (std::regex_search(l, m, local) && image_no >= 1 && image_no <= f.images.size())
      f.images[image_no - 1].local = to_int(m[1]);
    if (std::regex_search(l, m, count)) f.loop = to_int(m[1]);
    if (l == "  loop forever") f.loop = 0;
    if (std::regex_search(l, m, comment)) f.comments.push_back(m[1]);
  }
  return f;
}

class GifFacts : public testing::TestWithParam<const char*> {};

TEST_P(GifFacts, MatchGiftextAndGifsicle) {
  const Facts z = zinth_facts(GetParam());
  const Facts r = reader_facts(GetParam());
  EXPECT_EQ(z.screen_w, r.screen_w);
  EXPECT_EQ(z.screen_h, r.screen_h);
  EXPECT_EQ(z.global, r.global);
  ASSERT_FALSE(r.images.empty());
  EXPECT_EQ(z.images, r.images);
  EXPECT_EQ(z.delays, r.delays);
  EXPECT_EQ(z.transparent, r.transparent);
  EXPECT_EQ(z.loop, r.loop);
  EXPECT_EQ(z.comments, r.comments);
}

// Every file that a real encoder wrote, and the hand-made ones that decode.
const char* const kFiles[] = {
    "tiny87a.gif",           "tiny89a.gif",          "interlace_1x8.gif",        "interlace_13x11.gif",
    "transparent.gif",       "odd_1x1.gif",          "odd_37x3.gif",             "odd_2x29.gif",
    "noise48.gif",           "anim_loop.gif",        "anim_local.gif",           "comment_hi.gif",
    "pillow_anim.gif",       "plaintext.gif",        "codesize/cs2.gif",         "codesize/cs3.gif",
    "codesize/cs4.gif",      "codesize/cs5.gif",     "codesize/cs6.gif",         "codesize/cs7.gif",
    "codesize/cs8.gif",      "made/deferred_clear.gif", "made/one_byte_blocks.gif", "made/local_only.gif",
    "made/transparent_teal.gif",
};

INSTANTIATE_TEST_SUITE_P(Fixtures, GifFacts, testing::ValuesIn(kFiles), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
