// The search for record lengths: a length explains the file when it divides
// the file's length and every record of that length ends in CR LF.
#include <algorithm>

#include "kit/page_release.h"
#include "viewers/records/vostable/vos_parts.h"

namespace {

// No length below 2^32 has more than 1344 divisors, so no file needs more
// pairs than that, the whole-file pair included.
constexpr size_t kMostPairs = 1345;

bool ends_record(ByteView file, uint64_t end) {
  return end >= 2 && u8(file, end - 2) == '\r' && u8(file, end - 1) == '\n';
}

// How many records of `size` bytes, from the first on, end in CR LF before
// the first one that does not.
uint32_t run_of_records(ByteView file, uint32_t size, uint32_t length) {
  uint32_t count = 0;
  ReleaseBehind behind(file);
  for (uint64_t end = size; end <= length && ends_record(file, end); end += size, behind.passed(end)) ++count;
  return count;
}

// The divisors d of length with 2 <= d < length, in increasing order; at most
// kMostPairs of them.
size_t divisors(uint32_t length, uint32_t* out) {
  size_t low = 0, high = 0;
  uint32_t large[kMostPairs];
  for (uint64_t d = 2; d * d <= length; ++d) {
    if (length % d != 0) continue;
    out[low++] = static_cast<uint32_t>(d);
    const uint32_t pair = static_cast<uint32_t>(length / d);
    if (pair != d) large[high++] = pair;
  }
  // The large divisors came in decreasing order.
  while (high > 0) out[low++] = large[--high];
  return low;
}

}  // namespace

bool VosCandidates::allocate(uint32_t length) {
  const size_t room = std::min<size_t>((static_cast<size_t>(length) + 5) / 3, kMostPairs);
  if (!pairs_.take(room)) return false;
  add(length, 1);
  return true;
}

void VosCandidates::add(uint32_t size, uint32_t count) {
  if (used_ < pairs_.size()) pairs_[used_++] = {size, count};
}

void vos_find_lengths(ByteView file, VosCandidates& list) {
  const uint32_t length = static_cast<uint32_t>(file.size);
  uint32_t sizes[kMostPairs];
  const size_t n = divisors(length, sizes);
  for (size_t k = 0; k < n; ++k) {
    const uint32_t size = sizes[k];
    if (!ends_record(file, size)) continue;
    // A length whose run of records stops before the end of the file does
    // not explain the file.
    const uint32_t count = run_of_records(file, size, length);
    if (count == length / size) list.add(size, count);
  }
}
