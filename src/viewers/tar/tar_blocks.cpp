// The block cursor: the archive seen as 512-byte blocks, consumed in order,
// with a line for every block the first time the cursor passes it.
#include <cstring>

#include "kit/output.h"
#include "viewers/tar/tar_header.h"
#include "viewers/tar/tar_state.h"

uint64_t blk_open(ByteView file) {
  BlockCursor& c = gTar.blocks;
  c.file = file;
  c.count = (file.size + kTarBlock - 1) / kTarBlock;
  c.next = 0;
  return c.count;
}

ByteView blk_at(uint64_t index) {
  BlockCursor& c = gTar.blocks;
  if (index >= c.count) return ByteView();
  const uint64_t off = index * kTarBlock;
  if (c.file.has(off, kTarBlock)) return c.file.sub(off, kTarBlock);
  // The final partial block reads as if padded with zeros.
  std::memset(c.pad, 0, sizeof c.pad);
  copy_bytes(c.file, off, c.pad, c.file.size - off);
  return ByteView(c.pad, kTarBlock);
}

ByteView blk_next() { return blk_at(gTar.blocks.next); }

void blk_consume(uint64_t index) {
  BlockCursor& c = gTar.blocks;
  while (index >= c.next && c.next < c.count) {
    out_message("Done block %d ...\n", static_cast<int>(c.next + 1));
    ++c.next;
  }
}

uint64_t blk_ordinal() { return gTar.blocks.next; }

uint64_t blk_room(uint64_t index) {
  const BlockCursor& c = gTar.blocks;
  return index < c.count ? kTarBlock * (c.count - index) : 0;
}
