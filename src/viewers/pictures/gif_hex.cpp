// The hex view of sub-blocks and the byte reader that the extension
// description and the LZW decoder read through.
#include <cstring>

#include "kit/output.h"
#include "viewers/pictures/gif_state.h"

namespace {

// Formats bytes as hex lines straight into the output buffer, and reads a file view through a
// position that the caller owns. Both readers print a warning at the end of the data.
constexpr char kHex[] = "0123456789ABCDEF";
constexpr size_t kLineMax = 16 * 3 + 1 + 16 + 2;

}  // namespace

void gif_hex_lines(ByteView bytes) {
  const uint8_t* data = bytes.ptr;
  const uint64_t count = bytes.size;
  for (uint64_t at = 0; at < count; at += 16) {
    const uint64_t n = count - at < 16 ? count - at : 16;
    char* d = out_reserve(kLineMax);
    for (uint64_t i = 0; i < 16; ++i) {
      if (i < n) {
        *d++ = kHex[data[at + i] >> 4];
        *d++ = kHex[data[at + i] & 15];
      } else {
        *d++ = ' ';
        *d++ = ' ';
      }
      *d++ = ' ';
    }
    *d++ = ' ';
    for (uint64_t i = 0; i < n; ++i) *d++ = gif_shown_byte(data[at + i]);
    *d++ = '\r';
    *d++ = '\n';
    out_commit(d);
  }
}

void gif_warn_no_byte() { out_line("Warning: ReadByte2 is OUT OF DATA = END OF FILE\r\n"); }
void gif_warn_short_run() { out_line("Warning: ReadOK2 is OUT OF DATA = END OF FILE\r\n"); }

int gif_read_byte(ByteView file, uint64_t* pos) {
  if (!file.has(*pos, 1)) {
    gif_warn_no_byte();
    return -1;
  }
  return file.ptr[(*pos)++];
}

bool gif_read_run(ByteView file, uint64_t* pos, uint8_t* dst, uint64_t count) {
  const uint8_t* p = file.at(*pos, count);
  if (p == nullptr) {
    gif_warn_short_run();
    *pos = file.size;
    return false;
  }
  if (count) std::memcpy(dst, p, count);
  *pos += count;
  return true;
}
