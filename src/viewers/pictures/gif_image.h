// One image of a GIF file while it is decoded: its size, the colour table in
// force, the transparent translation, and the buffers of its rows.
#pragma once

#include <cstdint>
#include <memory>

#include "viewers/pictures/gif_lzw.h"
#include "viewers/pictures/gif_state.h"

struct GifImage {
  int number = 0;  // 1 for the file's first image
  uint32_t width = 0, height = 0;
  bool interlaced = false;
  // The table the image's indexes refer to: its local table, else the global
  // one, else the table listed last; null when the file has listed none.
  const GifColourTable* table = nullptr;
  bool annotate = false;  // the file has a global table: items carry colours
  // The transparent translation of the written bitmap: pixels equal to
  // `transparent` become `replacement`.
  bool translate = false;
  uint8_t transparent = 0, replacement = 0;
  // The written bitmap's rows, bottom-up, `stride` bytes each; null when no
  // bitmap is written.
  std::unique_ptr<uint8_t[]> bitmap;
  uint64_t stride = 0;
};

// The 8-bit layout: ((width x 8 + 31) / 32) x 4 bytes a row.
constexpr uint64_t gif_bitmap_stride(uint32_t width) { return (static_cast<uint64_t>(width) * 8 + 31) / 32 * 4; }

// The decoded row of display row r of an interlaced image of `height` rows:
// rows 0, 8, 16... come first, then 4, 12..., then 2, 6..., then the odd rows.
uint32_t gif_interlaced_source(uint32_t r, uint32_t height);

// Decodes the image's rows and prints them (the single scan, or both scans of
// an interlaced image), filling the bitmap when there is one. `scan` holds
// width x height bytes for an interlaced image, else it is null.
void gif_scans(const GifFile& g, GifImage& im, LzwDecoder& d, uint8_t* scan);

// Writes the image's bitmap under its output name and says so.
void gif_write_bitmap(const GifImage& im, const FileView* input);
