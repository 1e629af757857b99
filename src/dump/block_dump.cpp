// The default view of a file: the range chosen by -B and -E, as one run of
// lines or cut into the blocks of -blocks:.
#include "dump/hexdump.h"
#include "kit/output.h"
#include "platform/platform.h"

namespace {

using LinePrinter = void (*)(ByteView, uint64_t, uint64_t);

// Pieces of a long range are printed one after the other, and the mapped pages
// behind them are given back, so that memory stays flat whatever the file's
// size. A piece is a multiple of 16 bytes from the range's start, so the lines
// are those of one run.
constexpr uint64_t kPiece = 32u << 20;

void print_range(LinePrinter print, ByteView data, uint64_t from, uint64_t to) {
  while (from < to && to - from > kPiece) {
    print(data, from, from + kPiece);
    if (data.has(from, kPiece)) plat::release_mapped(data.ptr + from, kPiece);
    from += kPiece;
  }
  print(data, from, to);
}

// pos + size, but at most end; the sum is never formed, so a block near the
// top of the range cannot wrap back to the start of the file.
uint64_t block_stop(uint64_t pos, uint64_t size, uint64_t end) {
  if (pos >= end) return end;
  return size >= end - pos ? end : pos + size;
}

}  // namespace

void block_dump(Handle, const char*, ByteView data, FileSize length, uint32_t) {
  const WorkRec* w = gpWork;
  LinePrinter print = w->gbDwords ? dword_lines : hex_lines;
  uint64_t pos = w->gdwBegin;
  uint64_t end = (w->gdwEnd != 0 && w->gdwEnd < length) ? w->gdwEnd : length;
  if (w->gpBlockList == nullptr) {
    print_range(print, data, pos, end);
    return;
  }
  uint32_t block = 0;
  for (const BlockEntry* e = w->gpBlockList; e->size != 0 && e->count != 0; ++e) {
    // Once the range is used up, further blocks only print their numbers.
    if (pos >= end && w->verbosity <= 1) return;
    if (w->verbosity > 1) out_message("Block output -blocks:%u x %u ...\r\n", e->size, e->count);
    for (uint32_t i = 0; i < e->count; ++i) {
      if (pos >= end && w->verbosity <= 1) return;
      ++block;
      uint64_t stop = block_stop(pos, e->size, end);
      if (w->verbosity > 1) out_message("Block %u ...\r\n", block);
      print_range(print, data, pos, stop);
      pos = stop;
    }
  }
  if (pos < end) print_range(print, data, pos, end);
}
