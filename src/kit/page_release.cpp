// The page release behind long scans, and the two skips that run over long
// runs of blank or zero bytes eight bytes at a time.
#include "kit/page_release.h"

#include <cstring>

#include "platform/platform.h"

namespace {

constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uint64_t kAbove20 = 0x5F5F5F5F5F5F5F5Full;  // 0x21 + 0x5F sets the high bit

inline uint64_t word_at(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// True when one of the eight bytes is above 0x20: the low seven bits of each
// byte plus 0x5F reach 0x80 from 0x21 on, without a carry into the next
// byte, and a byte of 0x80 or more has its high bit already.
inline bool any_above_blank(uint64_t w) { return ((((w & kLowBits) + kAbove20) | w) & kHighBits) != 0; }

}  // namespace

void release_pages(ByteView view, uint64_t from, uint64_t to) {
  if (to > view.size) to = view.size;  // a walk may step past the end
  if (from < to) plat::release_mapped(view.ptr + from, to - from);
}

void ReleaseBehind::give_back(uint64_t pos) {
  const uint64_t to = pos / kReleasePiece * kReleasePiece;
  release_pages(view_, done_, to);
  done_ = to;
  next_ = to + kReleasePiece;
}

uint64_t skip_blank_bytes(ByteView view, uint64_t at) {
  return scan_releasing(view, at, [&](uint64_t from, uint64_t to) {
    uint64_t i = from;
    while (to - i >= 8 && !any_above_blank(word_at(view.ptr + i))) i += 8;
    while (i < to && view.ptr[i] <= 0x20) ++i;
    return i;
  });
}

uint64_t skip_zero_words(ByteView view, uint64_t at) {
  if (at >= view.size) return at;
  // The first byte that is not zero; the word holding it is the first word
  // that is not zero.
  const uint64_t nonzero = scan_releasing(view, at, [&](uint64_t from, uint64_t to) {
    uint64_t i = from;
    while (to - i >= 8 && word_at(view.ptr + i) == 0) i += 8;
    while (i < to && view.ptr[i] == 0) ++i;
    return i;
  });
  return at + ((nonzero - at) & ~uint64_t{1});
}
