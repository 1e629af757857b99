// The default dump with every option: the first bytes of the input choose the
// switches as the command line would set them, the rest is the file.
//
//   byte 0  columns and styles: bit 0 offset, 1 hex, 2 text, 3 -o:n, 4 -p,
//           5 -dw, 6 -dws, 7 standard output failed (the text column doubles '%')
//   byte 1  bits 0-3 verbosity (mod 10), bits 4-5 form of -B, bits 6-7 form of -E
//           (-B: 0 none, 1 one byte, 2 two bytes, 3 four bytes;
//            -E: 0 none, 1 -E0, 2 one byte, 3 four bytes; little-endian, after byte 2)
//   byte 2  bits 0-2 entries of -blocks: (0 for none), bit 3 the memory-address
//           lines of the whole file after the dump, bit 4 -Xu
//   then the -B and -E values, then two bytes per block entry: size and count
//   (below 0xF0 the value less one, else one of the wide values below; a wide
//   count only at verbosity 0 and 1, where blocks past the range stop the list)
#include <cstdlib>

#include "app/input.h"
#include "dump/hexdump.h"
#include "harness.h"

namespace {

constexpr uint32_t kWide[16] = {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFF0u, 0x80000001u,
                                0x7FFFFFF0u, 0x00010000u, 0x0000FFFFu, 0x00001000u, 0x00001001u, 0x00000FFFu,
                                0xFFFF0000u, 0x00000100u, 0x000000FFu, 0x40000000u};

uint32_t list_value(uint8_t b, bool wide_ok) {
  if (b < 0xF0) return b + 1u;
  return wide_ok ? kWide[b & 15] : 0x100u + (b & 15);
}

uint32_t range_value(ByteReader& r, int form) {
  switch (form) {
    case 1: return r.u8();
    case 2: return r.le16();
    case 3: return r.le32();
  }
  return 0;
}

struct Input {
  const uint8_t* data;
  size_t size;
};

void body(void* p) {
  const auto* in = static_cast<const Input*>(p);
  ByteReader r(ByteView(in->data, in->size));
  const uint8_t style = r.u8(), range = r.u8(), extra = r.u8();
  if (r.failed()) return;
  WorkRec* w = gpWork;
  w->gbShowOffset = style & 1;
  w->gbShowHex = (style >> 1) & 1;
  w->gbShowAscii = (style >> 2) & 1;
  w->gbOffsetNumber = (style >> 3) & 1;
  w->gbRemoveParity = (style >> 4) & 1;
  w->gbDwords = (style >> 5) & 1;
  w->gbSwapDwords = (style >> 6) & 1;
  w->gbStdOutFailed = (style >> 7) & 1;
  w->verbosity = (range & 15) % 10;
  w->gdwBegin = range_value(r, (range >> 4) & 3);
  switch (range >> 6) {
    case 1: w->gdwEnd = 0; break;
    case 2: w->gdwEnd = r.u8(); break;
    case 3: w->gdwEnd = r.le32(); break;
  }
  w->gbUnicode = (extra >> 4) & 1;
  if (const unsigned entries = extra & 7) {
    // As parse_block_list builds it: one entry per ':' and the end entry.
    auto* list = static_cast<BlockEntry*>(std::calloc(entries + 1, sizeof(BlockEntry)));
    if (list == nullptr) return;
    w->gpBlockList = list;  // released with the work record
    for (unsigned i = 0; i < entries; ++i) {
      uint8_t size = r.u8(), count = r.u8();
      list[i] = {list_value(size, true), list_value(count, w->verbosity <= 1)};
    }
  }
  if (r.failed()) return;
  fuzz::InputFile file(in->data + r.offset(), static_cast<size_t>(r.remaining()));
  FileView* fv = file.view();
  if (fv == nullptr) return;
  dispatch_file(fv);
  if (extra & 8) mem_hex_lines(fv->bytes(), fv->dwLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  fuzz::run(body, &in);
  return 0;
}
