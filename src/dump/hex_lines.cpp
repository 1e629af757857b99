// Dump lines, built in place in the output channel's buffer: tables turn each
// byte into its two hex digits and its text character, and no line costs an
// allocation or a printf.
#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "dump/dump_tables.h"
#include "dump/hexdump.h"
#include "kit/output.h"

namespace {

using dump::kTables;

constexpr size_t kMaxLine = 128;  // the widest line: 12 + 49 + 32 + 2
constexpr uint64_t kBatch = 2048;

struct LineStyle {
  bool offset, hex, ascii, number, percent;
  uint8_t mask;  // 0x7F with -p: the high bit is cleared before anything else

  static LineStyle current(bool parity_applies) {
    const WorkRec* w = gpWork;
    return {w->gbShowOffset != 0,   w->gbShowHex != 0,
            w->gbShowAscii != 0,    w->gbOffsetNumber != 0,
            w->gbStdOutFailed != 0, static_cast<uint8_t>(parity_applies && w->gbRemoveParity ? 0x7F : 0xFF)};
  }
  bool nothing() const { return !offset && !hex && !ascii; }
};

inline char* put_group(char* d, uint64_t group) {
  std::memcpy(d, kTables.hex_lower[(group >> 8) & 0xFF], 2);
  std::memcpy(d + 2, kTables.hex_lower[group & 0xFF], 2);
  d[4] = ':';
  return d + 5;
}

// Past 4 GB the offset shows its higher groups in front, as
// hex_offset_text does: "0001:" below 2^48, "0001:0000:" from there on. They
// change only every 4 GB, so the text of the last one is kept.
struct HighGroups {
  uint64_t high = 0;
  char text[16] = {};
  size_t len = 0;
};

inline char* put_high_groups(char* d, uint64_t high) {
  static HighGroups g_last;
  if (high != g_last.high || g_last.len == 0) {
    char* e = g_last.text;
    if (high >> 16) e = put_group(e, high >> 16);
    e = put_group(e, high);
    g_last.high = high;
    g_last.len = static_cast<size_t>(e - g_last.text);
  }
  std::memcpy(d, g_last.text, 16);
  return d + g_last.len;
}

inline char* put_hex_offset(char* d, uint64_t off) {
  if (off >> 32) d = put_high_groups(d, off >> 32);
  std::memcpy(d, kTables.hex_lower[(off >> 24) & 0xFF], 2);
  std::memcpy(d + 2, kTables.hex_lower[(off >> 16) & 0xFF], 2);
  d[4] = ':';
  std::memcpy(d + 5, kTables.hex_lower[(off >> 8) & 0xFF], 2);
  std::memcpy(d + 7, kTables.hex_lower[off & 0xFF], 2);
  d[9] = ' ';
  return d + 10;
}

// Ten decimal digits with leading zeros, more when the offset needs them.
inline char* put_number_offset(char* d, uint64_t off) {
  int digits = 10;
  for (uint64_t v = off / 10000000000u; v != 0; v /= 10) ++digits;
  for (int i = digits - 1; i >= 0; --i) {
    d[i] = static_cast<char>('0' + off % 10);
    off /= 10;
  }
  d[digits] = ':';
  d[digits + 1] = ' ';
  return d + digits + 2;
}

inline char* put_byte_hex(char* d, const uint8_t* p, unsigned n, uint8_t mask) {
  for (unsigned i = 0; i < 16; ++i) {
    if (i == 8) *d++ = ' ';
    std::memcpy(d, i < n ? kTables.hex_upper[p[i] & mask] : "   ", 3);
    d += 3;
  }
  return d;
}

inline char* put_word_hex(char* d, const uint8_t* p, unsigned n, uint8_t mask, bool swap) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (unsigned w = 0; w < 16; w += 4) {
    if (w >= n) {
      std::memcpy(d, "           ", 11);
      d += 11;
      continue;
    }
    uint32_t v = 0;
    for (unsigned k = 0; k < 4 && w + k < n; ++k) v |= static_cast<uint32_t>(p[w + k] & mask) << (8 * k);
    if (swap) v = __builtin_bswap32(v);
    d[0] = ' ';
    for (int k = 0; k < 8; ++k) d[1 + k] = kDigits[(v >> (28 - 4 * k)) & 15];
    d[9] = ' ';
    d[10] = ' ';
    d += 11;
  }
  return d;
}

inline char* put_text(char* d, const uint8_t* p, unsigned n, uint8_t mask, bool percent) {
  for (unsigned i = 0; i < n; ++i) {
    char c = kTables.text[p[i] & mask];
    *d++ = c;
    if (percent && c == '%') *d++ = '%';
  }
  return d;
}

char* put_line(char* d, const LineStyle& s, uint64_t off, const uint8_t* p, unsigned n, bool words) {
  char* start = d;
  if (s.offset) d = s.number ? put_number_offset(d, off) : put_hex_offset(d, off);
  if (s.hex) d = words ? put_word_hex(d, p, n, s.mask, gpWork->gbSwapDwords != 0) : put_byte_hex(d, p, n, s.mask);
  if (s.ascii) d = put_text(d, p, n, s.mask, s.percent);
  if (d != start) {
    d[0] = '\r';
    d[1] = '\n';
    d += 2;
  }
  return d;
}

// Sixteen text-column characters at once, as kTables.text has them: the
// printable bytes (is_printable_byte) as themselves, '.' else.
inline void put_text16(char* d, const uint8_t* p) {
#if defined(__x86_64__)
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // b - 0x20 below 0x5F (unsigned) means printable; the sign flip makes the
  // unsigned comparison a signed one.
  __m128i t = _mm_xor_si128(_mm_sub_epi8(b, _mm_set1_epi8(0x20)), _mm_set1_epi8(static_cast<char>(0x80)));
  __m128i ok = _mm_cmplt_epi8(t, _mm_set1_epi8(static_cast<char>(0x5F ^ 0x80)));
  __m128i out = _mm_or_si128(_mm_and_si128(ok, b), _mm_andnot_si128(ok, _mm_set1_epi8('.')));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
#else
  for (int i = 0; i < 16; ++i) d[i] = kTables.text[p[i]];
#endif
}

// The default line: offset, sixteen bytes, text. Each hex entry is copied as
// four bytes; its trailing blank is overwritten by the next entry, except after
// the 8th byte, where it is the column's extra blank.
inline char* put_default_line(char* d, const uint8_t* p, uint64_t off) {
  d = put_hex_offset(d, off);
  for (size_t i = 0; i < 8; ++i) std::memcpy(d + 3 * i, kTables.hex_upper[p[i]], 4);
  d += 25;
  for (size_t i = 0; i < 8; ++i) std::memcpy(d + 3 * i, kTables.hex_upper[p[8 + i]], 4);
  d += 24;
  put_text16(d, p);
  d[16] = '\r';
  d[17] = '\n';
  return d + 18;
}

#if defined(__x86_64__)
// The same line with byte shuffles: the sixteen bytes become 32 hex digits,
// spread into "XX " triples. Each half writes 32 bytes; what lies past its 25
// is overwritten by the next half or by the text column.
__attribute__((target("ssse3"))) inline void put_hex_half(char* d, __m128i digits) {
  const __m128i lo_idx = _mm_setr_epi8(0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10);
  const __m128i hi_idx = _mm_setr_epi8(11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i lo_blank = _mm_setr_epi8(0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0);
  const __m128i hi_blank = _mm_setr_epi8(0, ' ', 0, 0, ' ', 0, 0, ' ', ' ', 0, 0, 0, 0, 0, 0, 0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_shuffle_epi8(digits, lo_idx), lo_blank));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_or_si128(_mm_shuffle_epi8(digits, hi_idx), hi_blank));
}

__attribute__((target("ssse3"))) char* put_default_line_ssse3(char* d, const uint8_t* p, uint64_t off) {
  d = put_hex_offset(d, off);
  const __m128i hex = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');
  const __m128i nibble = _mm_set1_epi8(0x0F);
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hi = _mm_shuffle_epi8(hex, _mm_and_si128(_mm_srli_epi16(b, 4), nibble));
  __m128i lo = _mm_shuffle_epi8(hex, _mm_and_si128(b, nibble));
  put_hex_half(d, _mm_unpacklo_epi8(hi, lo));
  put_hex_half(d + 25, _mm_unpackhi_epi8(hi, lo));
  d += 49;
  put_text16(d, p);
  d[16] = '\r';
  d[17] = '\n';
  return d + 18;
}

__attribute__((target("ssse3"))) uint64_t default_lines_ssse3(char*& d, const uint8_t* base, uint64_t pos,
                                                              uint64_t count) {
  for (uint64_t i = 0; i < count; ++i, pos += 16) d = put_default_line_ssse3(d, base + pos, pos);
  return pos;
}

const bool kHaveSsse3 = __builtin_cpu_supports("ssse3");
#else
const bool kHaveSsse3 = false;
#endif

uint64_t default_lines(char*& d, const uint8_t* base, uint64_t pos, uint64_t count) {
#if defined(__x86_64__)
  if (kHaveSsse3) return default_lines_ssse3(d, base, pos, count);
#endif
  for (uint64_t i = 0; i < count; ++i, pos += 16) d = put_default_line(d, base + pos, pos);
  return pos;
}

// Lines over [from, to), clamped to the view. Every run starts its own lines; a
// last, partial line shows the offset just past its last byte.
void dump_range(ByteView data, uint64_t from, uint64_t to, bool words, bool parity_applies, bool memory_offsets) {
  uint64_t end = std::min<uint64_t>(to, data.size);
  if (from >= end) return;
  LineStyle s = LineStyle::current(parity_applies);
  if (memory_offsets) s.number = false;
  if (s.nothing()) return;
  const bool fast =
      !words && !memory_offsets && s.offset && s.hex && s.ascii && !s.number && !s.percent && s.mask == 0xFF;
  const uint8_t* base = data.ptr;
  uint64_t pos = from;
  auto line_offset = [&](uint64_t at) {
    // A memory address shows its low 32 bits.
    return memory_offsets ? static_cast<uint64_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base + at))) : at;
  };
  while (end - pos >= 16) {
    if (out_discarded()) return;  // nobody can read the lines any more
    uint64_t count = std::min<uint64_t>((end - pos) / 16, kBatch);
    char* d = out_reserve(count * kMaxLine);
    if (fast) {
      pos = default_lines(d, base, pos, count);
    } else {
      for (uint64_t i = 0; i < count; ++i, pos += 16) d = put_line(d, s, line_offset(pos), base + pos, 16, words);
    }
    out_commit(d);
  }
  if (pos < end) {
    auto n = static_cast<unsigned>(end - pos);
    uint64_t off = memory_offsets ? line_offset(pos) : pos + n;
    char* d = out_reserve(kMaxLine);
    out_commit(put_line(d, s, off, base + pos, n, words));
  }
}

}  // namespace

void hex_lines(ByteView data, uint64_t from, uint64_t to) { dump_range(data, from, to, false, true, false); }

void dword_lines(ByteView data, uint64_t from, uint64_t to) { dump_range(data, from, to, true, true, false); }

void mem_hex_lines(ByteView data, uint32_t length) { dump_range(data, 0, length, false, false, true); }

void emit_dump_line(uint64_t offset, const char* hex, const char* text) {
  char* line = gpWork->gcLineBuf;
  const size_t room = sizeof gpWork->gcLineBuf - 3;
  size_t len = 0;
  if (gpWork->gbShowOffset)
    len = static_cast<size_t>(
        (gpWork->gbOffsetNumber ? put_number_offset(line, offset) : put_hex_offset(line, offset)) - line);
  auto append = [&](const char* t) {
    size_t n = std::min(std::strlen(t), room - len);
    std::memcpy(line + len, t, n);
    len += n;
  };
  if (gpWork->gbShowHex) append(hex);
  if (gpWork->gbShowAscii) append(text);
  if (len == 0) return;
  std::memcpy(line + len, "\r\n", 3);
  out_text(line);
}
