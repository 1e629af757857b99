// UTF-16 to UTF-8, unit by unit, cut at whole characters.
#include "viewers/executable/utf16_text.h"

namespace {

// The UTF-8 form of one code point; returns its length.
size_t encode(uint32_t cp, char* d) {
  if (cp < 0x80) {
    d[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    d[0] = static_cast<char>(0xC0 | (cp >> 6));
    d[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    d[0] = static_cast<char>(0xE0 | (cp >> 12));
    d[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    d[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  d[0] = static_cast<char>(0xF0 | (cp >> 18));
  d[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  d[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  d[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

}  // namespace

size_t utf16_to_text(ByteView text, uint64_t units, char* out, size_t size) {
  if (size == 0) return 0;
  size_t used = 0;
  uint64_t have = text.size / 2;
  if (units > have) units = have;
  for (uint64_t i = 0; i < units; ++i) {
    uint32_t cp = le16(text, 2 * i);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units) {
      uint32_t low = le16(text, 2 * (i + 1));
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (cp >= 0xD800 && cp < 0xE000) cp = '?';  // a surrogate without its partner
    if (cp == 0) cp = '?';                      // a NUL would end the text early
    char bytes[4];
    size_t n = encode(cp, bytes);
    if (used + n > size - 1) break;
    for (size_t k = 0; k < n; ++k) out[used++] = bytes[k];
  }
  out[used] = '\0';
  return used;
}
