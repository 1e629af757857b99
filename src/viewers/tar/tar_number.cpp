// The reader of numeric header fields and its typed forms.
#include "viewers/tar/tar_number.h"

#include <bit>
#include <cstring>
#include <string>

#include "kit/output.h"
#include "kit/text_scan.h"
#include "viewers/tar/tar_state.h"

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct Base64Map {
  uint8_t digit[256] = {};
  constexpr Base64Map() {
    for (uint8_t& d : digit) d = 64;
    for (int i = 0; i < 64; ++i) digit[static_cast<uint8_t>(kBase64[i])] = static_cast<uint8_t>(i);
  }
};

constexpr Base64Map kBase64Map;

// The value of eight octal digits read as a little-endian word (one digit in
// each byte, the first digit the most significant): pairs, then fours, then
// all eight.
uint64_t octal_word(uint64_t digits) {
  uint64_t v = (digits * 8 + (digits >> 8)) & 0x00FF00FF00FF00FFull;
  v = (v * 64 + (v >> 16)) & 0x0000FFFF0000FFFFull;
  return (v * 4096 + (v >> 32)) & 0xFFFFFFull;
}

bool is_blank(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// What a decoder found, as sign and magnitude, so that both limits can be checked without signed
// overflow. The defaults stand when no decoder accepts the first byte.
struct Reading {
  uint64_t magnitude = 0;
  bool negative = false;
  bool failed = false;
};

// Octal digits from pos; a value above the highest that begins with 2 or more
// may be a negative number written in two's complement.
size_t read_octal(ByteView f, size_t pos, const char* type, uint64_t lowest, uint64_t highest, bool quiet, Reading& r) {
  const size_t start = pos;
  uint64_t value = 0;
  while (pos < f.size && is_octal_digit(f.ptr[pos])) value = value * 8 + (f.ptr[pos++] - '0');
  r.magnitude = value;
  if (value <= highest || f.ptr[start] < '2' || type == nullptr) return pos;
  const int digits = static_cast<int>(pos - start);
  const char* text = reinterpret_cast<const char*>(f.ptr + start);
  uint64_t v = 7 - ((f.ptr[start] - '0') | 4);
  for (size_t i = start + 1; i < pos; ++i) v = v * 8 + (7 - (f.ptr[i] - '0'));
  v += 1;
  if (v == 0) {
    if (!quiet) tar_warn("Archive octal value %.*s is out of %s range", digits, text, type);
    r.failed = true;
  } else if (v <= lowest) {
    if (!quiet) tar_warn("Archive octal value %.*s is out of %s range; assuming two's complement", digits, text, type);
    r.magnitude = v;
    r.negative = true;
  } else {
    r.magnitude = v;  // the range check rejects it
  }
  return pos;
}

size_t read_base64(ByteView f, size_t pos, const char* type, bool quiet, Reading& r) {
  if (!quiet && !tar_run().base64_warned) {
    tar_warn("Archive contains obsolescent base-64 headers");
    tar_run().base64_warned = true;
  }
  r.negative = f.ptr[pos++] == '-';
  const Base64Map& map = kBase64Map;
  uint64_t value = 0;
  for (; pos < f.size && map.digit[f.ptr[pos]] < 64; ++pos) {
    if (value >> 58) {
      std::string whole(reinterpret_cast<const char*>(f.ptr), f.size);
      if (type != nullptr && !quiet)
        tar_warn("Archive signed base-64 string %s is out of %s range", tar_bracket(whole.c_str()), type);
      r.failed = true;
      return pos;
    }
    value = (value << 6) | map.digit[f.ptr[pos]];
  }
  r.magnitude = value;
  return pos;
}

// Big-endian two's complement over the rest of the field.
size_t read_base256(ByteView f, size_t pos, const char* type, bool quiet, Reading& r) {
  const uint8_t first = f.ptr[pos++];
  const bool sign = (first & 0x40) != 0;
  uint64_t value = static_cast<uint64_t>(static_cast<int64_t>(first & 0x3F) - (first & 0x40));
  const uint64_t top = sign ? 0xFF : 0;
  for (bool first_step = true; pos < f.size; ++pos, first_step = false) {
    if (!first_step && (value >> 56) != top) {
      if (type != nullptr && !quiet) tar_warn("Archive base-256 value is out of %s range", type);
      r.failed = true;
      return f.size;
    }
    value = (value << 8) + f.ptr[pos];
  }
  r.negative = sign;
  r.magnitude = sign ? 0 - value : value;
  return pos;
}

}  // namespace

int64_t tar_number(ByteView f, const char* type, uint64_t lowest, uint64_t highest, bool octal_only, bool quiet) {
  // The field as nearly every writer leaves it: octal digits from its first
  // byte, then a NUL, a blank or the field's end, and a value in range.
  if (f.size > 0 && is_octal_digit(f.ptr[0])) {
    uint64_t value = 0;
    size_t end = 0;
    // Eight bytes at a time where eight are there: the digits at their start
    // (a byte that is no digit ends them; the borrows it causes go only into
    // the bytes after it, which are shifted out).
    while (end + 8 <= f.size) {
      const uint64_t word = le64(f, end);
      const uint64_t odd = (word & 0xF8F8F8F8F8F8F8F8ull) ^ 0x3030303030303030ull;
      const int digits = odd == 0 ? 8 : std::countr_zero(odd) / 8;
      if (digits == 0) break;
      const uint64_t values = (word - 0x3030303030303030ull) << (64 - 8 * digits);
      value = (value << (3 * digits)) | octal_word(values);
      end += static_cast<size_t>(digits);
      if (digits < 8) break;
    }
    while (end < f.size && is_octal_digit(f.ptr[end])) value = value * 8 + (f.ptr[end++] - '0');
    if ((end == f.size || f.ptr[end] == 0 || is_blank(f.ptr[end])) && value <= highest)
      return static_cast<int64_t>(value);
  }
  size_t pos = 0;
  if (f.size > 0 && f.ptr[0] == 0) pos = 1;
  while (pos < f.size && is_blank(f.ptr[pos])) ++pos;
  if (pos >= f.size) {
    if (type != nullptr && !quiet) tar_warn("Blanks in header where numeric %s value expected", type);
    return -1;
  }
  Reading r;
  const uint8_t c = f.ptr[pos];
  if (is_octal_digit(c)) {
    pos = read_octal(f, pos, type, lowest, highest, quiet, r);
  } else if ((c == '+' || c == '-') && !octal_only) {
    pos = read_base64(f, pos, type, quiet, r);
  } else if ((c == 0x80 || c == 0xFF) && !octal_only) {
    pos = read_base256(f, pos, type, quiet, r);
  }
  if (r.failed) return -1;
  if (pos < f.size && f.ptr[pos] != 0 && !is_blank(f.ptr[pos])) {
    if (type != nullptr) {
      size_t end = f.size;
      while (end > 0 && f.ptr[end - 1] == 0) --end;
      char* quoted = tar_run().quote_text;
      tar_quote(reinterpret_cast<const char*>(f.ptr), end, quoted, sizeof tar_run().quote_text);
      if (!quiet) tar_warn("Archive contains %.*s where numeric %s value expected", 1000, quoted, type);
    }
    return -1;
  }
  if (r.negative ? r.magnitude > lowest : r.magnitude > highest) return -1;
  return static_cast<int64_t>(r.negative ? 0 - r.magnitude : r.magnitude);
}

// A permission counts when any of owner, group or others has it: 0644 gives 0x180, and so does
// 0600. An unreadable field arrives as -1, all bits set, and folds to 0x1C0.
uint16_t tar_mode(ByteView field) {
  const uint64_t v = static_cast<uint64_t>(tar_number(field, "mode_t", 0x80000000ull, kTarMax64, false, false));
  uint16_t folded = 0;
  if (v & 0444) folded |= 0x100;
  if (v & 0222) folded |= 0x80;
  if (v & 0111) folded |= 0x40;
  return folded;
}

int64_t tar_time(ByteView f) { return tar_number(f, "time_t", 0x8000000000000000ull, kTarMax63, false, false); }
// User and group ids are held to the signed 16-bit range, -32768 to 32767, which matches the casts
// made by the callers.
int64_t tar_uid(ByteView f) { return tar_number(f, "uid_t", 32768, 32767, false, false); }
int64_t tar_gid(ByteView f) { return tar_number(f, "gid_t", 32768, 32767, false, false); }
int64_t tar_off(ByteView f) { return tar_number(f, "off64_t", 0, kTarMax63, false, false); }
int64_t tar_size(ByteView f) { return tar_number(f, "size64_t", 0, kTarMax63, false, false); }
// Values of 2^63 and above come back as negative numbers in the signed result.
int64_t tar_umax(ByteView f) { return tar_number(f, "uintmax_t", 0, kTarMax64, false, false); }

void tar_quote(const char* text, size_t length, char* buffer, size_t size) {
  if (size < 3) {
    if (size) buffer[0] = '\0';
    return;
  }
  size_t out = 0;
  const size_t room = size - 2;  // the closing bracket and the NUL
  buffer[out++] = '[';
  for (size_t i = 0; i < length && out < room; ++i) {
    if (text[i] == '%') {
      // A doubled percent sign is never split: when only one place is left, the text ends before
      // it.
      if (out + 2 > room) break;
      buffer[out++] = '%';
    }
    buffer[out++] = text[i];
  }
  buffer[out++] = ']';
  buffer[out] = '\0';
}

const char* tar_bracket(const char* text) {
  char* buffer = tar_run().bracket_text;
  size_t n = std::strlen(text);
  const bool cut = n >= 256;
  if (cut) n = 256;
  size_t out = 0;
  buffer[out++] = '[';
  std::memcpy(buffer + out, text, n);
  out += n;
  if (cut) {
    std::memcpy(buffer + out, "...", 3);
    out += 3;
  }
  buffer[out++] = ']';
  buffer[out] = '\0';
  return buffer;
}

// Digits are written backwards from a NUL at index 20, so the result usually begins inside the
// buffer: use the returned pointer, not the buffer's start. The lowest value needs 19 digits and a
// minus sign, which exactly fill the 20 places before the NUL.
const char* dec64(int64_t value, char* buffer) {
  char* p = buffer + 20;
  *p = '\0';
  int64_t v = value;
  // The body runs at least once, so zero yields "0".
  do {
    int64_t digit = v % 10;  // negative for a negative value
    *--p = static_cast<char>('0' + (digit < 0 ? -digit : digit));
    v /= 10;
  } while (v != 0);
  if (value < 0) *--p = '-';
  return p;
}
