// Text helpers of the shell link viewer: hex texts of any length printed a
// batch of lines at a time, UTF-16 text as UTF-8, the bounded span of a
// string and the working block of the listings.
#include <cstring>

#include "kit/formatters.h"
#include "kit/output.h"
#include "kit/page_release.h"
#include "kit/text_scan.h"
#include "viewers/other/lnk/lnk_parts.h"

namespace {

// Lines per batch of a hex text: 48 lines of at most 78 characters each,
// their CR LF joins included, fit the batch buffer.
constexpr uint64_t kBatchBytes = uint64_t{16} * 48;
constexpr size_t kBatchText = 4096;

// Appends the UTF-8 form of code point c; false (and nothing appended) when
// it does not fit with the terminator.
bool put_utf8(char* dest, size_t cap, size_t* len, uint32_t c) {
  char bytes[4];
  size_t n;
  if (c < 0x80) {
    bytes[0] = static_cast<char>(c);
    n = 1;
  } else if (c < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    n = 2;
  } else if (c < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    n = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (c >> 18));
    bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
    n = 4;
  }
  if (*len + n + 1 > cap) return false;
  std::memcpy(dest + *len, bytes, n);
  *len += n;
  return true;
}

}  // namespace

bool file_span(ByteView file, uint64_t at, uint64_t length, uint64_t* cut) {
  if (at > file.size) return false;
  const uint64_t left = file.size - at;
  *cut = length < left ? length : left;
  return true;
}

void print_hex_text(ByteView file, uint64_t at, uint64_t length, bool pad) {
  if (!file.has(at, 0)) return;
  const uint64_t left = file.size - at;
  if (length > left) length = left;
  char text[kBatchText];
  ReleaseBehind behind(file, at);  // a length from the file may reach its end
  for (uint64_t done = 0; done < length; done += kBatchBytes, behind.passed(at + done)) {
    if (done != 0) out_text("\r\n");
    const uint64_t n = length - done < kBatchBytes ? length - done : kBatchBytes;
    text[0] = '\0';
    hex_block_text(text, sizeof text, file, at + done, static_cast<int64_t>(n), pad ? 1 : 0);
    out_text(text);
  }
}

bool printable_unit(ByteView file, uint64_t at) {
  if (!file.has(at, 2)) return false;
  return is_printable_byte(u8(file, at)) && u8(file, at + 1) == 0;
}

uint64_t utf16_to_utf8(ByteView file, uint64_t at, uint64_t count, char* dest, size_t cap) {
  if (cap == 0) return 0;
  size_t len = 0;
  uint64_t taken = 0;
  while (taken < count && file.has(at + 2 * taken, 2)) {
    const uint32_t unit = le16(file, at + 2 * taken);
    uint32_t code = unit;
    uint64_t width = 1;
    if (unit >= 0xD800 && unit <= 0xDBFF && taken + 1 < count && file.has(at + 2 * taken + 2, 2)) {
      const uint32_t low = le16(file, at + 2 * taken + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        width = 2;
      }
    }
    if (width == 1 && unit >= 0xD800 && unit <= 0xDFFF) code = '?';
    if (!put_utf8(dest, cap, &len, code)) break;
    taken += width;
  }
  dest[len] = '\0';
  return taken;
}

void print_utf16(ByteView file, uint64_t at, uint64_t count, char* buffer, size_t cap) {
  while (count > 0) {
    const uint64_t taken = utf16_to_utf8(file, at, count, buffer, cap);
    if (taken == 0) return;  // the units are not in the file
    out_text(buffer);
    at += 2 * taken;
    count -= taken;
  }
}
