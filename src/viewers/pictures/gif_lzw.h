// The variable-length-code LZW decoder of GIF image data: codes are read
// least significant bit first from the image's data sub-blocks, and come out
// as 8-bit colour indexes.
#pragma once

#include <cstdint>

#include "kit/byteview.h"

constexpr int kLzwCodes = 4096;

// Why a stream stopped before its end code.
enum class LzwStop {
  None,
  PastNextFree,  // a code above the next free code
  TooDeep,       // a chain longer than the output stack
};

struct LzwDecoder {
  ByteView file;
  uint64_t pos = 0;  // the next sub-block's size byte
  // bit buffer: 2 carry bytes, then the current sub-block
  uint8_t buf[2 + 255] = {};
  int bit_pos = 0, valid_bits = 0, last_len = 2;
  int min_size = 0, clear = 0, end = 0;
  int code_size = 0, code_limit = 0, next_free = 0;
  int first = 0, previous = 0;
  bool fresh = true, done = false;
  LzwStop stop = LzwStop::None;
  int bad_code = 0;       // the code that stopped the stream
  uint64_t produced = 0;  // indexes the data gave (not the 0s after its end)
  uint16_t prefix[kLzwCodes] = {};
  uint8_t suffix[kLzwCodes] = {};
  uint8_t stack[kLzwCodes] = {};
  int sp = 0;
};

// Starts the decoder for an image whose minimum code size (2 to 11) has been
// read; the first data sub-block's size byte is at pos.
void lzw_start(LzwDecoder& d, ByteView file, uint64_t pos, int min_size);
// The next code of the stream; the end code once the data has run out.
int lzw_get_code(LzwDecoder& d);
// The next colour index; 0 for every pixel after the end of the data.
uint8_t lzw_read_byte(LzwDecoder& d);
// Fills a row of n colour indexes (0s once the data has ended).
void lzw_read_row(LzwDecoder& d, uint8_t* row, uint32_t n);

// The most pixels that `data_bytes` bytes of codes of at least min_size + 1
// bits can describe: the k-th code after a clear stands for at most k
// indexes, and no string is longer than the table.
uint64_t lzw_pixel_bound(uint64_t data_bytes, int min_size);
