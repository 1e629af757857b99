// The pixel rows of the bitmap dump: every byte in hex, row by row, the
// one-line and colour-collecting modes, and what follows the rows (the colour
// usage summary, the array of 24-bit colours).
#pragma once

#include <cstdint>

#include "kit/byteview.h"

struct PixelLayout {
  uint32_t bits;       // bit count
  uint64_t stride;     // bytes of a stored row
  uint64_t row_bytes;  // of which hold pixels
  uint64_t rows;       // rows the header declares; the first one dumped has this number
  uint64_t pixels;     // width x rows, for the colour usage summary
  uint32_t colours;    // colour count of the header
};

// Dumps `bytes` (the file from the expected offset of the bits to its end) as
// pixel rows in the given mode (1: one line of the first and of the last row;
// 2: also the 24-bit colours; any other value: every line), then what the mode
// prints after the rows. The counters of gdwByteCounts count every pixel byte.
void dump_pixel_rows(ByteView bytes, const PixelLayout& layout, int mode);
