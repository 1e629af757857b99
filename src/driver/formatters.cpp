#include "driver/formatters.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "driver/output.h"
#include "driver/work.h"
#include "platform/platform.h"

// Steps to the next slot, wrapping at kScratchCount, and empties it. A text lasts until
// kScratchCount further calls have been made, and right_text, hex_offset_text and
// digits_with_commas each use up one.
char* scratch_text() {
  WorkRec* w = gpWork;
  if (++w->giScratchIndex >= kScratchCount) w->giScratchIndex = 0;
  char* t = w->gcScratch[w->giScratchIndex];
  t[0] = '\0';
  return t;
}

int wait_any_key() {
  out_message("Any key to continue ...");
  // Flushed before the blocking read, so that the prompt is not left waiting in a buffer.
  out_flush();
  return plat::read_key();
}

const char* commas_i64(int64_t value) {
  static char buffers[2][40];
  static int next = 0;
  char* out = buffers[next];
  next ^= 1;
  char digits[32];
  int n = std::snprintf(digits, sizeof digits, "%" PRId64, value);
  if (n <= 0) {
    out[0] = '\0';
    return out;
  }
  // Right-aligned: the last digit at index 32, the terminator at 33.
  int pos = 33;
  out[pos] = '\0';
  for (int i = n - 1, group = 0; i >= 0; --i, ++group) {
    if (group == 3) {
      out[--pos] = ',';
      group = 0;
    }
    out[--pos] = digits[i];
  }
  return out + pos;
}

const char* commas_u32(uint32_t value) { return commas_i64(value); }
