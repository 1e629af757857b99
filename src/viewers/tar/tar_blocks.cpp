// The block cursor: the archive seen as 512-byte blocks, consumed in order,
// with a line for every block the first time the cursor passes it.
#include <cstring>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/tar/tar_header.h"
#include "viewers/tar/tar_state.h"

namespace {

// "Done block N ...", the line of every block the cursor passes: written by
// hand, as a large archive prints one for each of its blocks.
void done_line(uint64_t number) {
  if (out_discarded()) return;
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  static constexpr char kHead[] = "Done block ";
  static constexpr char kTail[] = " ...\r\n";
  char* d = out_reserve(sizeof kHead + sizeof digits + sizeof kTail);
  std::memcpy(d, kHead, sizeof kHead - 1);
  d += sizeof kHead - 1;
  while (n > 0) *d++ = digits[--n];
  std::memcpy(d, kTail, sizeof kTail - 1);
  out_commit(d + sizeof kTail - 1);
}

}  // namespace

uint64_t blk_open(ByteView file) {
  BlockCursor& c = tar_run().blocks;
  c.file = file;
  c.count = (file.size + kTarBlock - 1) / kTarBlock;
  c.next = 0;
  c.json = json_mode();
  return c.count;
}

ByteView blk_at(uint64_t index) {
  BlockCursor& c = tar_run().blocks;
  if (index >= c.count) return ByteView();
  const uint64_t off = index * kTarBlock;
  if (c.file.has(off, kTarBlock)) return c.file.sub(off, kTarBlock);
  // The final partial block reads as if padded with zeros.
  std::memset(c.pad, 0, sizeof c.pad);
  copy_bytes(c.file, off, c.pad, c.file.size - off);
  return ByteView(c.pad, kTarBlock);
}

ByteView blk_next() { return blk_at(tar_run().blocks.next); }

void blk_consume(uint64_t index) {
  BlockCursor& c = tar_run().blocks;
  while (index >= c.next && c.next < c.count) {
    if (!c.json) done_line(c.next + 1);
    ++c.next;
  }
  if (c.behind != nullptr) c.behind->passed(c.next * kTarBlock);
}

uint64_t blk_ordinal() { return tar_run().blocks.next; }

uint64_t blk_room(uint64_t index) {
  const BlockCursor& c = tar_run().blocks;
  return index < c.count ? kTarBlock * (c.count - index) : 0;
}
