// The GIF viewer against two independent readers: for each real GIF of the
// fixtures, the logical screen, the global and local colour tables, every
// image's place, size and interlacing, the graphic control records (delay and
// transparent index), the loop count and the comments that zinth prints are
// compared with giflib's giftext and with gifsicle --info.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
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

using testing_support::lines_of;

bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The text between a prefix and a suffix of the line, when it has both.
bool between(const std::string& l, const char* prefix, const char* suffix, std::string* out) {
  const size_t p = std::strlen(prefix), q = std::strlen(suffix);
  if (l.size() < p + q || !starts(l, prefix) || l.compare(l.size() - q, q, suffix) != 0) return false;
  *out = l.substr(p, l.size() - p - q);
  return true;
}

// zinth's account of one file at the full level.
Facts zinth_facts(const std::string& name) {
  const std::string out =
      command_output("cd '" ZINTH_FIXTURES "/gif' && '" ZINTH_BINARY "' -gif '" + name + "' </dev/null");
  Facts f;
  bool local_pending = false;
  for (const std::string& l : lines_of(out)) {
    int a = 0, b = 0, c = 0;
    char t = 0, u = 0;
    std::string text;
    if (std::sscanf(l.c_str(), "GIF Image: wid=%d, ht=%d, colors=%d, aspect=%*d, colmap=%c", &a, &b, &c, &t) == 4) {
      f.screen_w = a;
      f.screen_h = b;
      f.global = t == 'T' ? c : 0;
    } else if (std::sscanf(l.c_str(), "Local Image Descriptor(9): wid=%d, ht=%d, inter=%c colmap=%c", &a, &b, &t, &u) ==
               4) {
      f.images.push_back({a, b, t == 'T', 0});
      local_pending = u == 'T';
    } else if (local_pending && std::sscanf(l.c_str(), "COLOUR TABLE - Count of RGBs = %d ", &a) == 1) {
      f.images.back().local = a;
      local_pending = false;
    } else if (std::sscanf(l.c_str(), "Ex=F9 GCE b=%x d=%d i=%d ", reinterpret_cast<unsigned*>(&a), &b, &c) == 3) {
      f.delays.push_back(b);
      f.transparent.push_back((a & 1) ? c : -1);
    } else if (std::sscanf(l.c_str(), "Ex=FF Got Netscape - loop=%d ", &a) == 1) {
      f.loop = a;
    } else if (between(l, "Ex=FE Comment=", " ", &text)) {
      f.comments.push_back(text);
    }
  }
  return f;
}

// giftext for the screen, the images and the control blocks; gifsicle --info
// for the table sizes, the loop count and the comments.
Facts reader_facts(const std::string& name) {
  const std::string path = std::string(ZINTH_FIXTURES) + "/gif/" + name;
  Facts f;
  bool transparent_on = false;
  for (const std::string& l : lines_of(command_output("giftext '" + path + "' 2>&1"))) {
    int a = 0, b = 0;
    char word[8] = {};
    if (std::sscanf(l.c_str(), " Screen Size - Width = %d, Height = %d.", &a, &b) == 2) {
      f.screen_w = a;
      f.screen_h = b;
    } else if (std::sscanf(l.c_str(), " Image Size - Left = %*d, Top = %*d, Width = %d, Height = %d.", &a, &b) == 2) {
      f.images.push_back({a, b, false, 0});
    } else if (l.find("Image is Interlaced.") != std::string::npos && !f.images.empty()) {
      f.images.back().interlaced = true;
    } else if (std::sscanf(l.c_str(), " DelayTime: %d", &a) == 1) {
      f.delays.push_back(a);
    } else if (std::sscanf(l.c_str(), " Transparency on: %7s", word) == 1) {
      transparent_on = std::string(word) == "yes";
    } else if (std::sscanf(l.c_str(), " Transparent Index: %d", &a) == 1) {
      f.transparent.push_back(transparent_on ? a : -1);
    }
  }
  size_t image_no = 0;
  for (const std::string& l : lines_of(command_output("gifsicle --info '" + path + "' 2>&1"))) {
    int a = 0;
    std::string text;
    if (std::sscanf(l.c_str(), "  global color table [%d]", &a) == 1) f.global = a;
    if (starts(l, "  + image #")) ++image_no;
    if (std::sscanf(l.c_str(), "    local color table [%d]", &a) == 1 && image_no >= 1 && image_no <= f.images.size())
      f.images[image_no - 1].local = a;
    if (std::sscanf(l.c_str(), "  loop count %d", &a) == 1) f.loop = a;
    if (l == "  loop forever") f.loop = 0;
    if (starts(l, "    comment ")) f.comments.push_back(l.substr(12));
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
    "made/local_only.gif",
    "made/transparent_teal.gif",
};

INSTANTIATE_TEST_SUITE_P(Fixtures, GifFacts, testing::ValuesIn(kFiles), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
