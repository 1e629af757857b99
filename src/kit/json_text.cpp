// Well-formed UTF-8 after the table of well-formed byte sequences of the
// Unicode standard (chapter 3, table 3-7).
#include "kit/json_text.h"

#include <cstdint>

namespace {

// Tests text for well-formed UTF-8 or rebuilds it as such. The check and the clean-up walk the
// bytes with one shared sequence test, so they agree on what is well-formed; the UTF-16LE path
// pairs surrogates itself and encodes each code point. Both converters clear the caller's string
// first, so their input must not be a view of it.
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool in(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }

// The length of the well-formed sequence at p (of n bytes left), or 0.
size_t sequence_length(const uint8_t* p, size_t n) {
  // Needs n of at least 1; both callers loop only while i < n.
  const uint8_t b0 = p[0];
  if (b0 < 0x80) return 1;
  auto cont = [&](size_t i, uint8_t lo = 0x80, uint8_t hi = 0xBF) { return i < n && in(p[i], lo, hi); };
  if (in(b0, 0xC2, 0xDF)) return cont(1) ? 2 : 0;
  // A narrowed second byte bars overlong forms: E0 80 80 fails here, F0 80 80 80 below. ED stops
  // at 9F because ED A0 80 would be the surrogate U+D800, F4 at 8F because F4 90 80 80 would be
  // U+110000.
  if (b0 == 0xE0) return cont(1, 0xA0, 0xBF) && cont(2) ? 3 : 0;
  if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) return cont(1) && cont(2) ? 3 : 0;
  if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b0 == 0xF0) return cont(1, 0x90, 0xBF) && cont(2) && cont(3) ? 4 : 0;
  if (in(b0, 0xF1, 0xF3)) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  // Left over are stray continuation bytes, C0 and C1 (always overlong) and F5 upwards.
  return 0;
}

// Takes c as valid: the caller filters surrogates out. U+20AC gives E2 82 AC.
void put_code_point(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

bool utf8_well_formed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const size_t len = sequence_length(p + i, n - i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

void utf8_clean(std::string_view bytes, std::string& out) {
  out.clear();
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const size_t len = sequence_length(p + i, n - i);
    if (len == 0) {
      out.append(kReplacement);
      // Steps one byte, not a whole sequence, so that a good character right behind is kept: E2 82
      // 41 gives two U+FFFD, then 'A'.
      ++i;
    } else {
      out.append(bytes.data() + i, len);
      i += len;
    }
  }
}

void utf16le_to_utf8(ByteView bytes, std::string& out) {
  out.clear();
  const uint64_t units = bytes.size / 2;
  for (uint64_t i = 0; i < units; ++i) {
    const uint32_t u = le16(bytes, i * 2);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const uint32_t low = le16(bytes, (i + 1) * 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of i passes over the
        // low half; when no low half follows, only the high unit is replaced and the next is
        // judged by itself.
        put_code_point(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF)
      out.append(kReplacement);
    else
      put_code_point(u, out);
  }
}
