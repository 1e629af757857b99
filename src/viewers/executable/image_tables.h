// Tables of fixed-size records whose position and count come from the file:
// how many of them the file (or an archive member) really holds, and the
// warning printed where a listing is cut short.
#pragma once

#include <cstdint>

#include "kit/byteview.h"

// The records of `size` bytes from `off` on that lie inside `v`, at most
// `count` of them. The count is taken in 64 bits, so no product overflows.
constexpr uint64_t records_that_fit(ByteView v, uint64_t off, uint64_t count, uint64_t size) {
  if (off >= v.size || size == 0) return 0;
  uint64_t room = (v.size - off) / size;
  return count < room ? count : room;
}

// "WARNING: %s cut at the end of the %s: %llu of %llu fit\n": `what` is the
// table ("Symbol table"), `place` "file" for the whole file being dumped or
// "member" for a part of it (the data of an archive member).
void warn_table_cut(const char* what, const char* place, uint64_t fit, uint64_t count);
