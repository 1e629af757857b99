// Shared value formatters. Texts built into a caller's destination never run
// past the capacity the caller gives; scratch texts are cut to the ring's width.
#include "kit/formatters.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/heap_block.h"
#include "kit/output.h"
#include "kit/text_scan.h"
#include "kit/work.h"
#include "platform/platform.h"

namespace {

constexpr size_t kScratchUsable = kScratchSize - 1;

// Appends text to dest (capacity size), cutting it at the capacity.
size_t append_cut(char* dest, size_t size, size_t len, const char* text, size_t n) {
  if (len + 1 >= size) return len;
  if (n > size - 1 - len) n = size - 1 - len;
  std::memcpy(dest + len, text, n);
  dest[len + n] = '\0';
  return len + n;
}

size_t bounded_length(const char* dest, size_t size) {
  const void* nul = std::memchr(dest, '\0', size);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - dest) : size - 1;
}

// One line of hex_block_text: at most 10 + 49 + 1 + 16 characters.
size_t block_line(char* line, const uint8_t* p, unsigned n, uint64_t offset, int pad) {
  static const char kHex[] = "0123456789ABCDEF";
  size_t len = static_cast<size_t>(put_offset_groups(line, offset, kHex) - line);
  for (unsigned i = 0; i < 16; ++i) {
    if (i == 8) line[len++] = ' ';
    if (i < n) {
      line[len++] = kHex[p[i] >> 4];
      line[len++] = kHex[p[i] & 15];
      line[len++] = ' ';
    } else if (pad) {
      std::memcpy(line + len, "   ", 3);
      len += 3;
    }
  }
  line[len++] = ' ';
  for (unsigned i = 0; i < 16; ++i) {
    if (i < n)
      line[len++] = is_printable_byte(p[i]) ? static_cast<char>(p[i]) : '.';
    else if (pad)
      line[len++] = ' ';
  }
  line[len] = '\0';
  return len;
}

// The classic ecvt split: `digits` significant digits, the position of the
// decimal point (negative below 0.1) and the sign.
struct Decimal {
  char digits[24];
  int count;
  int point;
  bool negative;
};

Decimal split_decimal(double value, int count) {
  Decimal d{};
  d.negative = value < 0;
  d.count = count;
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", count - 1, std::fabs(value));
  // text: D[.DDDD]e[+-]XX
  int n = 0;
  const char* p = text;
  for (; *p && *p != 'e'; ++p)
    if (is_decimal_digit(*p)) d.digits[n++] = *p;
  d.digits[n] = '\0';
  int exponent = 0;
  if (*p == 'e') {
    const bool below = p[1] == '-';
    exponent = static_cast<int>(scan_decimal(p + 2).value);
    if (below) exponent = -exponent;
  }
  d.point = value == 0 ? 0 : exponent + 1;
  return d;
}

}  // namespace

char* scratch_text() {
  WorkRec* w = gpWork;
  if (++w->giScratchIndex >= kScratchCount) w->giScratchIndex = 0;
  char* t = w->gcScratch[w->giScratchIndex];
  t[0] = '\0';
  return t;
}

int wait_any_key() {
  out_message("Any key to continue ...");
  out_flush();
  return plat::read_key();
}

char* put_offset_groups(char* dest, uint64_t offset, const char* digits) {
  int groups = offset >> 48 ? 4 : offset >> 32 ? 3 : 2;
  for (int g = groups - 1; g >= 0; --g) {
    const auto part = static_cast<unsigned>((offset >> (16 * g)) & 0xFFFFu);
    for (int k = 0; k < 4; ++k) *dest++ = digits[(part >> (12 - 4 * k)) & 15];
    *dest++ = g != 0 ? ':' : ' ';
  }
  *dest = '\0';
  return dest;
}

const char* hex_offset_text(uint64_t offset) {
  char* t = scratch_text();
  put_offset_groups(t, offset, "0123456789ABCDEF");
  return t;
}

size_t hex_block_text(char* dest, size_t dest_size, ByteView data, uint64_t from, int64_t count, int pad) {
  if (dest == nullptr || dest_size == 0) return 0;
  size_t len = bounded_length(dest, dest_size);
  if (count <= 0) return len;
  ByteView bytes = data.from(from);
  uint64_t left = static_cast<uint64_t>(count) < bytes.size ? static_cast<uint64_t>(count) : bytes.size;
  char line[96];
  for (uint64_t done = 0; done < left; done += 16) {
    if (done != 0) len = append_cut(dest, dest_size, len, "\r\n", 2);
    unsigned n = left - done < 16 ? static_cast<unsigned>(left - done) : 16;
    size_t line_len = block_line(line, bytes.ptr + done, n, from + done, pad);
    len = append_cut(dest, dest_size, len, line, line_len);
    if (len + 1 >= dest_size) break;
  }
  return len;
}

const char* commas_i64(int64_t value) {
  static char g_buffers[2][40];
  static int g_next = 0;
  char* out = g_buffers[g_next];
  g_next ^= 1;
  char digits[32];
  int n = std::snprintf(digits, sizeof digits, "%" PRId64, value);
  if (n <= 0) {
    out[0] = '\0';
    return out;
  }
  // Right-aligned: the last digit at index 32, the terminator at 33. A sign
  // never gets a comma after it.
  int first = digits[0] == '-' ? 1 : 0;
  int pos = 33;
  out[pos] = '\0';
  for (int i = n - 1, group = 0; i >= first; --i, ++group) {
    if (group == 3) {
      out[--pos] = ',';
      group = 0;
    }
    out[--pos] = digits[i];
  }
  if (first) out[--pos] = '-';
  return out + pos;
}

const char* commas_u32(uint32_t value) { return commas_i64(value); }

int commas_format(char* dest, size_t dest_size, TableFormat<int> format, int value) {
  if (dest == nullptr || dest_size == 0) return 0;
  char work[64];
  int count = format_into(work, sizeof work, format, value);
  if (count < 0) {
    dest[0] = '\0';
    return count;
  }
  size_t n = std::strlen(work);
  if (n > dest_size - 1) n = dest_size - 1;
  std::memcpy(dest, work, n);
  dest[n] = '\0';
  // From the right end: the digits move left to make room for the commas,
  // which take the place of the leading blanks.
  size_t d = n;
  size_t s = n;
  int group = 0;
  while (d > 0 && s > 0) {
    auto c = static_cast<unsigned char>(work[s - 1]);
    if (c <= 0x20) break;
    if (group == 3) {
      dest[--d] = ',';
      group = 0;
      continue;
    }
    dest[--d] = static_cast<char>(c);
    --s;
    ++group;
  }
  return count;
}

void commas_real(char* dest, size_t dest_size, double value, int digits) {
  if (dest == nullptr || dest_size == 0) return;
  dest[0] = '\0';
  if (!std::isfinite(value)) {
    std::snprintf(dest, dest_size, "%s%s", value < 0 ? "-" : "", std::isnan(value) ? "nan" : "inf");
    return;
  }
  if (digits <= 0) digits = 16;
  if (digits > 17) digits = 17;  // a double holds no more
  Decimal dec = split_decimal(value, digits);
  size_t len = 0;
  auto put = [&](char c) { len = append_cut(dest, dest_size, len, &c, 1); };
  bool has_point = false;
  if (dec.negative) put('-');
  if (dec.point <= 0) {
    // Below 1: "0." and the zeros before the first digit; at d = 0 one digit
    // fewer is shown, as the classic conversion does.
    put('0');
    put('.');
    has_point = true;
    for (int i = 0; i < -dec.point; ++i) put('0');
    int shown = dec.point == 0 ? dec.count - 1 : dec.count;
    for (int i = 0; i < shown; ++i) put(dec.digits[i]);
  } else {
    bool nonzero = false;
    int places = dec.count > dec.point ? dec.count : dec.point;
    for (int i = 0; i < places; ++i) {
      if (i == dec.point) {
        put('.');
        has_point = true;
      }
      char c = i < dec.count ? dec.digits[i] : '0';
      int distance = dec.point - i;
      if (distance > 0 && distance % 3 == 0 && nonzero) put(',');
      put(c);
      if (c != '0') nonzero = true;
    }
  }
  if (has_point) {
    while (len > 0 && dest[len - 1] == '0') dest[--len] = '\0';
    if (len > 0 && dest[len - 1] == '.') dest[--len] = '\0';
  }
}

int prefix_compare(const char* text, const char* word) {
  int a = std::toupper(static_cast<unsigned char>(text[0]));
  int b = std::toupper(static_cast<unsigned char>(word[0]));
  if (a != b) return a - b;
  size_t n = std::strlen(word);
  if (n == 0 || std::strlen(text) < n) return -1;
  for (size_t i = 0; i < n; ++i) {
    a = std::toupper(static_cast<unsigned char>(text[i]));
    b = std::toupper(static_cast<unsigned char>(word[i]));
    if (a != b) return a - b;
  }
  return 0;
}

const char* right_text(const char* text, size_t n) {
  char* t = scratch_text();
  size_t len = std::strlen(text);
  if (n == 0 || len == 0 || n > len) return t;
  size_t keep = n < kScratchUsable ? n : kScratchUsable;
  std::memcpy(t, text + len - n, keep);
  t[keep] = '\0';
  return t;
}

namespace {

// part * 10^digits / total, cut to a whole number, one decimal digit at a
// time so that nothing overflows for any total below 2^60.
uint64_t scaled_share(uint64_t part, uint64_t total, int digits) {
  uint64_t q = part / total, r = part % total;
  for (int i = 0; i < digits; ++i) {
    r *= 10;
    q = q * 10 + r / total;
    r %= total;
  }
  return q;
}

}  // namespace

double percent_value(uint64_t total, uint64_t part) {
  if (total == 0) return 100.0;
  // Cut in whole numbers, so that a share such as 29 of 10000 gives 0.29 and
  // not the 0.28 that a cut of the nearest double would give.
  struct Cut {
    int digits;  // of the share in hundredths, ten-thousandths ...
    double scale;
  };
  static const Cut kCuts[] = {{4, 100.0}, {6, 10000.0}, {8, 1000000.0}};
  for (const Cut& c : kCuts) {
    const uint64_t cut = scaled_share(part, total, c.digits);
    if (cut != 0) return static_cast<double>(cut) / c.scale;
  }
  return 0.0;
}

int date_time_text(char* dest, size_t dest_size, uint64_t file_time, int local) {
  if (dest == nullptr || dest_size == 0) return local != 0;
  // A file time past the signed 64-bit range has no calendar date.
  if (file_time > 0x7FFFFFFFFFFFFFFFull) return local != 0;
  constexpr int64_t kSecondsTo1970 = 11644473600LL;
  int64_t seconds = static_cast<int64_t>(file_time / 10000000u) - kSecondsTo1970;
  std::tm fields{};
  bool converted = local != 0 && plat::local_fields(seconds, &fields);
  if (!converted && !plat::utc_fields(seconds, &fields)) return local != 0;
  char text[64];
  std::snprintf(text, sizeof text, " %02d/%02d/%02d %02d:%02d%s", fields.tm_mday, fields.tm_mon + 1,
                (fields.tm_year + 1900) % 100, fields.tm_hour, fields.tm_min, converted ? "" : " UTC");
  size_t len = bounded_length(dest, dest_size);
  append_cut(dest, dest_size, len, text, std::strlen(text));
  return local != 0;
}

const char* digits_with_commas(const char* text) {
  char* t = scratch_text();
  size_t n = std::strlen(text);
  size_t len = 0;
  for (size_t i = 0; i < n && len < kScratchUsable; ++i) {
    if (i != 0 && (n - i) % 3 == 0) t[len++] = ',';
    if (len < kScratchUsable) t[len++] = text[i];
  }
  t[len] = '\0';
  return t;
}

void* alloc_zeroed(size_t count) { return heap_zeroed(count, 1); }

void release_block(void* block) { heap_release(block); }

char* copy_text(char* scratch, const char* text) {
  std::snprintf(scratch, kScratchSize, "%s", text);
  return scratch;
}
