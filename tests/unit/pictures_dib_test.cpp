// The bitmap info header shared by the bitmap dump and the AVI video format:
// its rules, the info-header block, the colour-table block and the recap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_run.h"
#include "kit/work.h"
#include "viewers/pictures/dib.h"

namespace {

using testing_support::printed;

// Checks the header rules by direct calls, and the printing blocks by capturing their output with
// printed and comparing the text. The helper below fills a zeroed header with a size of 40 and one
// plane, so a test gives just the fields it varies. The block printers also add their lines to a
// recap that outlives the call, so the tests that print clear it before they end; otherwise one
// test's lines could turn up in the recap of another.
BitmapInfoHeader header(int32_t w, int32_t h, uint16_t bits, uint32_t compr = 0, uint32_t used = 0, uint32_t size = 0) {
  BitmapInfoHeader b{};
  b.biSize = 40;
  b.biWidth = w;
  b.biHeight = h;
  b.biPlanes = 1;
  b.biBitCount = bits;
  b.biCompression = compr;
  b.biSizeImage = size;
  b.biClrUsed = used;
  return b;
}

TEST(DibRules, ColourCountStrideAndRowBytes) {
  struct Case {
    int32_t width;
    uint16_t bits;
    uint32_t compr, used;
    // Expected colour-table entries: an explicit biClrUsed of 17 wins over the 256 implied by 8
    // bits, and compression 3 gives three masks.
    uint32_t cc;
    // The stride rounds the row up to a multiple of 4 bytes, while row_bytes stops at the last
    // byte holding a pixel: 9 pixels of 1 bit need 2 bytes but take 4. Both are 64-bit because the
    // widest row, 0x7FFFFFFF pixels of 4 bytes, exceeds 32 bits. Zero and negative widths give 0.
    uint64_t stride, row_bytes;
  } cases[] = {
      {2, 24, 0, 0, 0, 8, 6}, {3, 1, 0, 0, 2, 4, 1},    {9, 1, 0, 0, 2, 4, 2},
      {3, 4, 0, 0, 16, 4, 2}, {5, 8, 0, 0, 256, 8, 5},  {5, 8, 0, 17, 17, 8, 5},
      {3, 16, 3, 0, 3, 8, 6}, {3, 32, 3, 0, 3, 12, 12}, {3, 16, 0, 0, 0, 8, 6},
      {0, 24, 0, 0, 0, 0, 0}, {-4, 8, 0, 0, 256, 0, 0}, {0x7FFFFFFF, 32, 0, 0, 0, 0x1FFFFFFFCull, 0x1FFFFFFFCull},
  };
  for (const Case& c : cases) {
    BitmapInfoHeader h = header(c.width, 1, c.bits, c.compr, c.used);
    EXPECT_EQ(dib_colour_count(h), c.cc) << c.width << "x" << c.bits;
    EXPECT_EQ(dib_row_stride(c.width, c.bits), c.stride) << c.width << "x" << c.bits;
    EXPECT_EQ(dib_row_bytes(c.width, c.bits), c.row_bytes) << c.width << "x" << c.bits;
  }
  EXPECT_EQ(dib_row_count(-3), 3u);
  // The magnitude of INT32_MIN does not fit in int32_t, so the negation has to be done in a wider
  // or unsigned type.
  EXPECT_EQ(dib_row_count(INT32_MIN), 0x80000000ull);
  for (uint32_t bits : {1u, 4u, 8u, 16u, 24u, 32u}) EXPECT_TRUE(dib_bit_count_valid(bits));
  for (uint32_t bits : {0u, 2u, 15u, 48u}) EXPECT_FALSE(dib_bit_count_valid(bits));
}

TEST(DibRules, TextsAndNames) {
  EXPECT_STREQ(bit_count_text(8), " ie Max. 256-Colours (8-bit Index)");
  // Zero has a text of its own although dib_bit_count_valid rejects it; 7 gets the fallback text.
  EXPECT_STREQ(bit_count_text(0), " ie Bits per pixel specified or implied by JPEG or PNG compression");
  EXPECT_STREQ(bit_count_text(7), " Un-recognised BitCount value!");
  EXPECT_STREQ(bi_compression_name(1), "BI_RLE8");
  EXPECT_STREQ(bi_compression_name(5), "BI_PNG");
  EXPECT_STREQ(bi_compression_name(6), "UNKNOWN");
}

TEST(DibRules, DistinctColoursIgnoreTheFourthByteAndStopAt256) {
  std::vector<uint32_t> e = {0x00112233, 0xFF112233, 0x00112234, 0x00112233};
  EXPECT_EQ(distinct_colour_count(e.data(), 4), 2);
  EXPECT_EQ(distinct_colour_count(e.data(), 0), 0);
  // 300 values that differ in their low three bytes, so the result of 256 comes from the cap and
  // not from duplicates.
  std::vector<uint32_t> many(300);
  for (uint32_t i = 0; i < many.size(); ++i) many[i] = i;
  EXPECT_EQ(distinct_colour_count(many.data(), 300), 256);
}

TEST(DibRules, DecodeReadsZerosPastTheView) {
  // The 16 bytes end just after biBitCount, so biCompression and the later fields lie outside the
  // view. The height bytes FE FF FF FF read as the signed value -2, the form of a top-down bitmap.
  uint8_t bytes[16] = {40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0};
  BitmapInfoHeader h = decode_bitmap_info_header(ByteView(bytes, sizeof bytes));
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 2);
  EXPECT_EQ(h.biHeight, -2);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biCompression, 0u);
  EXPECT_EQ(h.biClrImportant, 0u);
}

TEST(DibBlocks, InfoHeaderBlockLinesAndRecap) {
  const std::string want =
      "BITMAPINFOHEADER - dwSize =  40 Bytes  (0x28)\r\n"
      " Width    = 2 Pixels\r\n"
      " Height   = 2 Pixels\r\n"
      " Planes   = 1 (Should be 1!)\r\n"
      " BitCount = 24 ie Max. 16.7 Million Colours (24-bits)\r\n"
      " BitCompr = 0 BI_RGB\r\n"
      " Img.Size = 0. Seems zero is ok, Should be 16. (8x2=16)\r\n"
      " X.PPMet. = 0\r\n"
      " Y.PPMet. = 0\r\n"
      " ClrUsed  = 0 (cc = 0)\r\n"
      " ClrImp.  = 0\r\n";
  std::string out = printed([&] {
    recap_clear();
    print_info_header_block(header(2, 2, 24));
    print_colour_table_block(header(2, 2, 24), ByteView(), true);  // no colours: nothing
    print_recap();
    recap_clear();
    print_recap();
  });
  // The text appears twice: once from the block itself and once from the first print_recap. The
  // second print_recap, after the clear, adds nothing.
  EXPECT_EQ(out, want + want);
}

TEST(DibBlocks, ImageSizeLineForms) {
  struct Case {
    uint32_t size;
    const char* line;
  } cases[] = {
      {16, " Img.Size = 16. ok (8x2=16)\r\n"},
      {20, " Img.Size = 20. (at variance to 16?) (8x2=16)\r\n"},
  };
  for (const Case& c : cases) {
    // The height of -2 still counts as 2 rows, so the expected size stays 8x2=16.
    std::string out = printed([&] { print_info_header_block(header(2, -2, 24, 0, 0, c.size)); });
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    recap_clear();
  }
}

TEST(DibBlocks, ColourTableListsFourToALineAndStoresTheEntries) {
  std::vector<uint8_t> entries;
  // Bytes are stored blue, green, red, but the listing prints red first: entry 1 holds 1, 2, 3 and
  // shows as 3, 2, 1.
  for (int i = 0; i < 5; ++i) entries.insert(entries.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0});
  entries.insert(entries.end(), {0, 0, 0, 9});  // the same colour as entry 0 but for the fourth byte
  uint32_t held = 0, stored = 0;
  std::string out = printed([&] {
    held = print_colour_table_block(header(1, 1, 8, 0, 6), ByteView(entries.data(), entries.size()), true);
    stored = gpWork->gdwColourTable[4];
    recap_clear();
  });
  EXPECT_EQ(held, 6u);
  // Entry 4 is the bytes 4, 8, 12, 0 read as a little-endian value. The block leaves the entries
  // in gpWork as well as printing them.
  EXPECT_EQ(stored, 0x000C0804u);
  EXPECT_EQ(out,
            "COLOUR TABLE - Count of RGBQUADs = 6 (24 Bytes)\r\n"
            "Ind.  Colour     Ind.  Colour     Ind.  Colour     Ind.  Colour\r\n"
            "  0(  0,  0,  0)   1(  3,  2,  1)   2(  6,  4,  2)   3(  9,  6,  3) \r\n"
            "  4( 12,  8,  4)   5(  0,  0,  0) \r\n"
            "COLOUR TABLE - Count of Colours  = 5.\r\n");
}

TEST(DibBlocks, MasksAndEntriesPastTheData) {
  uint8_t masks[8] = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0};  // two of three masks
  uint32_t held = 0;
  std::string out = printed([&] {
    held = print_colour_table_block(header(1, 1, 16, 3), ByteView(masks, sizeof masks), false);
    recap_clear();
  });
  // The heading announces the 3 masks the header calls for, but the return value and the closing
  // count cover just the 2 whole entries in the 8 bytes. With false as the last argument, no entry
  // rows are listed.
  EXPECT_EQ(held, 2u);
  EXPECT_EQ(out,
            "COLOUR MASK - Count of RGBQUADs = 3 (12 Bytes)\r\n"
            "COLOUR TABLE - Count of Colours  = 2.\r\n");
}

}  // namespace
