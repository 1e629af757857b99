// The LZW decoder of GIF image data. The bit buffer keeps the last two bytes
// of one sub-block in front of the next, so that a code may straddle the two;
// a code is only ever taken from bits that were read. A code that the table
// cannot hold yet, or a chain deeper than the stack, stops the image as a
// data error: the rest of its pixels are 0, as after the end code.
#include "viewers/pictures/gif_lzw.h"

#include <cstring>

#include "viewers/pictures/gif_state.h"

namespace {

void reset(LzwDecoder& d) {
  d.code_size = d.min_size + 1;
  d.code_limit = 2 * d.clear;
  d.next_free = d.clear + 2;
  d.sp = 0;
}

// Reads the next sub-block behind the carry bytes; false at the end of the
// chain (a size of 0, or no data left).
bool refill(LzwDecoder& d) {
  d.buf[0] = d.buf[d.last_len - 2];
  d.buf[1] = d.buf[d.last_len - 1];
  const int size = gif_read_byte(d.file, &d.pos);
  if (size <= 0 || !gif_read_run(d.file, &d.pos, d.buf + 2, size)) return false;
  d.bit_pos = d.bit_pos - d.valid_bits + 16;
  d.valid_bits = (size + 2) * 8;
  d.last_len = size + 2;
  return true;
}

// The end of the data: nothing more is decoded.
void finish(LzwDecoder& d) {
  d.done = true;
  d.sp = 0;
}

// Passes over the sub-blocks that are left up to the zero size byte.
void skip_rest(LzwDecoder& d) {
  while (d.file.has(d.pos, 1)) {
    const uint8_t n = d.file.ptr[d.pos];
    d.pos += 1u + n;
    if (n == 0) break;
  }
}

void data_error(LzwDecoder& d, LzwStop why, int code) {
  d.stop = why;
  d.bad_code = code;
  finish(d);
}

// The end code: the rest of the image's sub-blocks are passed over.
uint8_t end_of_data(LzwDecoder& d) {
  if (!d.done) skip_rest(d);
  finish(d);
  return 0;
}

// After a clear code (and at the start): the first code that is not a clear
// code stands for itself.
uint8_t first_after_clear(LzwDecoder& d) {
  reset(d);
  int code;
  do code = lzw_get_code(d);
  while (code == d.clear);
  if (code == d.end) return end_of_data(d);
  if (code > d.end) {  // only single indexes exist after a clear
    data_error(d, LzwStop::PastNextFree, code);
    return 0;
  }
  d.first = d.previous = code;
  ++d.produced;
  return static_cast<uint8_t>(code);
}

void add_entry(LzwDecoder& d) {
  if (d.next_free >= kLzwCodes) return;  // the table is full until a clear code
  d.prefix[d.next_free] = static_cast<uint16_t>(d.previous);
  d.suffix[d.next_free] = static_cast<uint8_t>(d.first);
  ++d.next_free;
  if (d.next_free >= d.code_limit && d.code_size < 12) {
    ++d.code_size;
    d.code_limit *= 2;
  }
}

}  // namespace

void lzw_start(LzwDecoder& d, ByteView file, uint64_t pos, int min_size) {
  d.file = file;
  d.pos = pos;
  d.min_size = min_size;
  d.clear = 1 << min_size;
  d.end = d.clear + 1;
  d.bit_pos = d.valid_bits = 0;
  d.last_len = 2;
  d.buf[0] = d.buf[1] = 0;
  d.done = false;
  d.fresh = true;
  d.stop = LzwStop::None;
  d.bad_code = 0;
  d.produced = 0;
  reset(d);
}

int lzw_get_code(LzwDecoder& d) {
  // Tiny sub-blocks may hold fewer bits than one code: read on until the code
  // is whole. The bits left over never exceed the two carry bytes.
  while (d.bit_pos + d.code_size > d.valid_bits) {
    if (d.done || !refill(d)) {
      d.done = true;
      return d.end;
    }
  }
  const int at = d.bit_pos >> 3;
  uint32_t bits = 0;
  for (int i = 0; i < 3 && at + i < d.last_len; ++i) bits |= static_cast<uint32_t>(d.buf[at + i]) << (8 * i);
  d.bit_pos += d.code_size;
  return static_cast<int>((bits >> ((d.bit_pos - d.code_size) & 7)) & ((1u << d.code_size) - 1));
}

uint8_t lzw_read_byte(LzwDecoder& d) {
  if (d.fresh) {
    d.fresh = false;
    return first_after_clear(d);
  }
  if (d.sp > 0) {
    ++d.produced;
    return d.stack[--d.sp];
  }
  if (d.done) return 0;
  int code = lzw_get_code(d);
  if (code == d.clear) return first_after_clear(d);
  if (code == d.end) return end_of_data(d);
  const int incoming = code;
  if (code > d.next_free) {
    data_error(d, LzwStop::PastNextFree, code);
    return 0;
  }
  if (code == d.next_free) {  // the string of the previous code and its own first index
    d.stack[d.sp++] = static_cast<uint8_t>(d.first);
    code = d.previous;
  }
  while (code >= d.clear) {
    if (d.sp >= kLzwCodes) {
      data_error(d, LzwStop::TooDeep, incoming);
      return 0;
    }
    d.stack[d.sp++] = d.suffix[code];
    code = d.prefix[code];
  }
  d.first = code;
  add_entry(d);
  d.previous = incoming;
  ++d.produced;
  return static_cast<uint8_t>(d.first);
}

void lzw_read_row(LzwDecoder& d, uint8_t* row, uint32_t n) {
  uint32_t i = 0;
  while (i < n) {
    if (d.sp > 0) {
      const uint32_t from = i;
      while (d.sp > 0 && i < n) row[i++] = d.stack[--d.sp];
      d.produced += i - from;
    } else if (d.done && !d.fresh) {
      std::memset(row + i, 0, n - i);
      return;
    } else {
      row[i++] = lzw_read_byte(d);
    }
  }
}

uint64_t lzw_pixel_bound(uint64_t data_bytes, int min_size) {
  const uint64_t codes = data_bytes * 8 / static_cast<uint64_t>(min_size + 1);
  const uint64_t table = kLzwCodes;
  if (codes <= table) return codes * (codes + 1) / 2;
  return table * (table + 1) / 2 + (codes - table) * table;
}
