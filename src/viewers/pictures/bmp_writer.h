// The bitmap files that the image converters write: the two headers in their
// stored form, the 24-bit layout (bottom row first, blue, green, red, rows
// padded to 4 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/derived_file.h"
#include "kit/work.h"
#include "viewers/pictures/dib.h"

constexpr uint32_t kBitmapFileHeaderSize = 14;
constexpr uint32_t kBitmapHeadersSize = kBitmapFileHeaderSize + kBitmapInfoHeaderSize;  // 54
// The file-size field has 32 bits: no bitmap file is larger.
constexpr uint64_t kMaxBitmapFileSize = 0xFFFFFFFFu;

// The BITMAPFILEHEADER as decoded from the file (14 bytes, little-endian);
// a field past the end of the view reads as 0.
struct BitmapFileHeader {
  static constexpr uint64_t kSize = 14;
  uint64_t offset = 0;  // where the record lies in the file
  uint16_t bfType = 0;  // "BM": 0x4D42
  uint32_t bfSize = 0;
  uint16_t bfReserved1 = 0;
  uint16_t bfReserved2 = 0;
  uint32_t bfOffBits = 0;
};
BitmapFileHeader decode_bitmap_file_header(ByteView v, uint64_t offset);

// The BITMAPFILEHEADER: "BM", the file size, two reserved words of 0 and the
// offset to the bits.
void encode_bitmap_file_header(uint8_t out[kBitmapFileHeaderSize], uint32_t file_size, uint32_t bits_offset);
// The BITMAPINFOHEADER as stored (40 bytes, little-endian).
void encode_bitmap_info_header(uint8_t out[kBitmapInfoHeaderSize], const BitmapInfoHeader& h);

// The 24-bit layout: ((width x 24 + 31) / 32) x 4 bytes a row.
uint64_t bmp24_stride(uint32_t width);
// 54 + stride x height, or 0 when that does not fit the file-size field (or
// the width or height does not fit the header's signed fields).
uint64_t bmp24_file_size(uint32_t width, uint32_t height);
// Both headers of a 24-bit bitmap (bottom-up rows, no colour table) with the
// given image-size field.
void encode_bmp24_headers(uint8_t out[kBitmapHeadersSize], uint32_t width, uint32_t height, uint32_t image_size);
