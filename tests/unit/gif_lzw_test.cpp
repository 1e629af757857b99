// The GIF LZW decoder on streams built here: codes that straddle sub-blocks of
// one byte, a code cut by the end of the data, the table that stops at 4096
// entries, the guard of the output stack, the bound on what data can hold,
// the interlace order, and the refusal of images too large for memory.
#include "viewers/pictures/gif_lzw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/input.h"
#include "frame_run.h"
#include "harness.h"
#include "viewers/pictures/gif_image.h"

namespace {

using testing_support::printed;

struct Code {
  int value, width;
};

// Codes packed least significant bit first.
std::vector<uint8_t> pack(const std::vector<Code>& codes) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  for (const Code& c : codes) {
    acc |= static_cast<uint32_t>(c.value) << bits;
    bits += c.width;
    while (bits >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

// The data as sub-blocks of `size` bytes and the zero size byte.
std::vector<uint8_t> sub_blocks(const std::vector<uint8_t>& data, size_t size) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at < data.size(); at += size) {
    const size_t n = std::min(size, data.size() - at);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + at, data.begin() + at + n);
  }
  out.push_back(0);
  return out;
}

// The decoder runs inside the fuzz frame, whose output channel takes its
// warnings.
template <typename F>
void with_decoder(const std::vector<uint8_t>& blocks, int min_size, F&& f) {
  printed([&] {
    auto d = std::make_unique<LzwDecoder>();
    lzw_start(*d, ByteView(blocks.data(), blocks.size()), 0, min_size);
    f(*d);
  });
}

TEST(GifLzw, TwelveBitCodesAcrossOneByteSubBlocks) {
  // Minimum size 11: every code has 12 bits, so each spans two sub-blocks.
  const std::vector<Code> codes = {{2048, 12}, {5, 12}, {7, 12}, {300, 12}, {2049, 12}};
  const std::vector<uint8_t> blocks = sub_blocks(pack(codes), 1);
  with_decoder(blocks, 11, [&](LzwDecoder& d) {
    for (const Code& c : codes) EXPECT_EQ(lzw_get_code(d), c.value);
    EXPECT_EQ(lzw_get_code(d), 2049);  // no data left: the end code from now on
    EXPECT_EQ(lzw_get_code(d), 2049);
    EXPECT_TRUE(d.done);
  });
}

TEST(GifLzw, ACodeCutByTheEndOfTheDataIsTheEnd) {
  // Two 12-bit codes in 3 bytes, then 1 byte: half a code is no code.
  std::vector<uint8_t> data = pack({{2048, 12}, {9, 12}});
  data.push_back(0xFF);
  const std::vector<uint8_t> blocks = sub_blocks(data, 2);
  with_decoder(blocks, 11, [&](LzwDecoder& d) {
    EXPECT_EQ(lzw_get_code(d), 2048);
    EXPECT_EQ(lzw_get_code(d), 9);
    EXPECT_EQ(lzw_get_code(d), 2049);
  });
}

TEST(GifLzw, IndexesOfAStringAndItsRepeat) {
  // clear, 1, 2, 6 (= 1 2), 8 (= the previous string and its first index: 1 2 1), end
  const std::vector<uint8_t> blocks = sub_blocks(pack({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {8, 4}, {5, 4}}), 255);
  with_decoder(blocks, 2, [&](LzwDecoder& d) {
    uint8_t row[10];
    lzw_read_row(d, row, 10);
    const uint8_t want[10] = {1, 2, 1, 2, 1, 2, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(row, want, sizeof want), 0);
    EXPECT_EQ(d.produced, 7u);
    EXPECT_EQ(d.stop, LzwStop::None);
  });
}

TEST(GifLzw, TheTableStopsAtItsLastEntryAndCodesKeepTwelveBits) {
  // Minimum size 8 and no clear code after the first: each code is the
  // string just made (the previous one and its first index), so the strings
  // of index 0 grow by one until the table is full; codes of 12 bits follow.
  std::vector<Code> codes = {{256, 9}, {0, 9}};
  int next_free = 258, size = 9;
  while (next_free < 4096) {
    codes.push_back({next_free, size});
    ++next_free;  // the decoder adds the entry as it reads the code
    if (next_free == (1 << size) && size < 12) ++size;
  }
  for (int i = 0; i < 3; ++i) codes.push_back({4095, 12});
  codes.push_back({257, 12});
  const uint64_t want = 3839ull * 3840 / 2 + 3 * 3839;  // lengths 1..3839, then 3 x 3839
  const std::vector<uint8_t> blocks = sub_blocks(pack(codes), 255);
  with_decoder(blocks, 8, [&](LzwDecoder& d) {
    std::vector<uint8_t> row(want + 10, 7);
    lzw_read_row(d, row.data(), static_cast<uint32_t>(row.size()));
    EXPECT_EQ(d.next_free, 4096);
    EXPECT_EQ(d.code_size, 12);
    EXPECT_EQ(d.stop, LzwStop::None);
    EXPECT_EQ(d.produced, want);
    EXPECT_EQ(std::count(row.begin(), row.end(), 0), static_cast<long>(row.size()));
  });
}

TEST(GifLzw, AChainDeeperThanTheStackStopsTheImage) {
  // clear, 1, 2: entry 6 is (1, 2). A table entry that leads back to itself
  // (as no valid stream can make) must stop at the stack's end.
  const std::vector<uint8_t> blocks = sub_blocks(pack({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 3}}), 255);
  with_decoder(blocks, 2, [&](LzwDecoder& d) {
    EXPECT_EQ(lzw_read_byte(d), 1);
    EXPECT_EQ(lzw_read_byte(d), 2);
    d.prefix[6] = 6;
    EXPECT_EQ(lzw_read_byte(d), 0);
    EXPECT_EQ(d.stop, LzwStop::TooDeep);
    EXPECT_EQ(d.bad_code, 6);
    EXPECT_EQ(d.sp, 0);
    EXPECT_EQ(lzw_read_byte(d), 0);  // and nothing after it
  });
}

TEST(GifLzw, WhatDataCanHold) {
  EXPECT_EQ(lzw_pixel_bound(0, 2), 0u);
  EXPECT_EQ(lzw_pixel_bound(3, 2), 36u);  // 8 codes of 3 bits: 1 + 2 + ... + 8
  EXPECT_EQ(lzw_pixel_bound(9, 8), 36u);  // 8 codes of 9 bits
  // Past a full table every code holds at most 4096 indexes.
  EXPECT_EQ(lzw_pixel_bound(3 * 5000, 2) - lzw_pixel_bound(3 * 4999, 2), 8u * 4096u);
  EXPECT_GT(lzw_pixel_bound(1u << 30, 2), 1ull << 40);  // no overflow
}

TEST(GifInterlace, EveryRowOnceInThePassOrder) {
  for (uint32_t h = 1; h <= 600; ++h) {
    std::set<uint32_t> seen;
    for (uint32_t r = 0; r < h; ++r) {
      const uint32_t o = gif_interlaced_source(r, h);
      ASSERT_LT(o, h) << "height " << h << " row " << r;
      seen.insert(o);
    }
    EXPECT_EQ(seen.size(), h) << "height " << h;
  }
  // A column of 8: display rows 0..7 come from decoded rows 0, 4, 2, 5, 1, 6, 3, 7.
  const uint32_t want[8] = {0, 4, 2, 5, 1, 6, 3, 7};
  for (uint32_t r = 0; r < 8; ++r) EXPECT_EQ(gif_interlaced_source(r, 8), want[r]);
  for (uint32_t h : {65534u, 65535u}) {
    std::vector<bool> seen(h);
    for (uint32_t r = 0; r < h; ++r) {
      const uint32_t o = gif_interlaced_source(r, h);
      ASSERT_LT(o, h);
      EXPECT_FALSE(seen[o]);
      seen[o] = true;
    }
  }
}

// A GIF of one image with the given descriptor and data, built here.
std::vector<uint8_t> one_image(uint16_t w, uint16_t h, uint8_t flags, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> f;
  auto put = [&f](std::initializer_list<int> bytes) {
    for (int b : bytes) f.push_back(static_cast<uint8_t>(b));
  };
  put({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  put({',', 0, 0, 0, 0, w & 255, w >> 8, h & 255, h >> 8, flags, 2});
  for (uint8_t b : sub_blocks(data, 255)) f.push_back(b);
  f.push_back(';');
  return f;
}

std::string view_gif(const std::vector<uint8_t>& file, int mode, bool write) {
  return printed([&] {
    select_viewer(*viewer_family("gif"));
    gpWork->giGifMode = mode;
    gpWork->gbGifWriteBmp = write;
    std::snprintf(gpWork->gcGifOutName, sizeof gpWork->gcGifOutName, "/dev/null");
    fuzz::InputFile in(file.data(), file.size());
    if (FileView* fv = in.view()) dispatch_file(fv);
  });
}

TEST(GifImageSize, RowsTooLargeForMemoryAreRefused) {
  // 16385 x 16385 interlaced: the scan buffer would pass 256 MiB; the data
  // (26,000 bytes of 3-bit codes) could hold that many pixels.
  const std::vector<uint8_t> file = one_image(16385, 16385, 0x40, std::vector<uint8_t>(26000, 0));
  const std::string out = view_gif(file, 2, false);
  EXPECT_NE(out.find("ERROR: Image 1 of 16385x16385 pixels is too large for memory: NOT decoded!\r\n"),
            std::string::npos);
  EXPECT_EQ(out.find("For interlaced"), std::string::npos);
  EXPECT_NE(out.find("Reached normal GIF terminator"), std::string::npos);
  // Not interlaced and no bitmap: nothing needs the memory.
  const std::vector<uint8_t> plain = one_image(4, 16385, 0x00, std::vector<uint8_t>(26000, 0));
  EXPECT_EQ(view_gif(plain, 2, false).find("too large"), std::string::npos);
  // A bitmap of 16385 x 16385 is refused too.
  const std::vector<uint8_t> wide = one_image(16385, 16385, 0x00, std::vector<uint8_t>(26000, 0));
  const std::string written = view_gif(wide, 2, true);
  EXPECT_NE(written.find("too large for memory: NOT decoded!"), std::string::npos);
  EXPECT_EQ(written.find("Have written"), std::string::npos);
}

TEST(GifImageSize, ZeroWidthOrHeight) {
  const std::string out = view_gif(one_image(0, 3, 0x40, {0x04}), 1, true);
  EXPECT_NE(out.find("Row   3: \r\n"), std::string::npos);
  EXPECT_NE(out.find("Have written BMP to [/dev/null] of 62 bytes.\r\n"), std::string::npos);
  const std::string flat = view_gif(one_image(5, 0, 0x00, {0x04}), 1, true);
  EXPECT_EQ(flat.find("Row"), std::string::npos);
  EXPECT_NE(flat.find("Have written BMP to [/dev/null] of 62 bytes.\r\n"), std::string::npos);
}

}  // namespace
