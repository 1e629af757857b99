// The base relocations of an image decoded, block by block.
#include "viewers/executable/image_linkage.h"

namespace {

IMAGE_BASE_RELOCATION read_block(ByteReader& walk) {
  const uint64_t off = walk.offset();
  return placed(off, read_record<IMAGE_BASE_RELOCATION>(walk, [](ByteReader& r, IMAGE_BASE_RELOCATION& b) {
                  b.VirtualAddress = r.le32();
                  b.SizeOfBlock = r.le32();
                }));
}

constexpr uint32_t kRelHighAdj = 4;

// The entries of one block, read from the walk right after the block's
// header; false when they run past the end of the file. The walk is left at
// the next block, SizeOfBlock bytes after this one's start.
bool walk_block_entries(ByteReader& walk, const IMAGE_BASE_RELOCATION& b, RelocationSink& sink) {
  uint64_t count = (uint64_t{b.SizeOfBlock} - IMAGE_BASE_RELOCATION::kSize) / 2;
  for (uint64_t k = 0; k < count; ++k) {
    RelocationEntry e;
    e.offset = walk.offset();
    e.value = walk.le16();
    if (walk.failed()) return false;
    e.type = e.value >> 12;
    e.rva = b.VirtualAddress + (e.value & 0x0FFFu);
    // A HIGHADJ entry takes the entry after it as its parameter.
    if (e.type == kRelHighAdj && k + 1 < count && walk.remaining() >= 2) {
      e.has_parameter = true;
      e.parameter = walk.le16();
      ++k;
    }
    sink.entry(e);
  }
  walk.skip(b.SizeOfBlock % 2);  // an odd size leaves a byte that no entry holds
  return true;
}

}  // namespace

bool walk_base_relocs(const PeHeaders& h, RelocationSink& sink) {
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_BASERELOC);
  if (dir.VirtualAddress == 0) return false;
  uint64_t at = image_rva_to_ptr(dir.VirtualAddress, h);
  if (at == kNoOffset) return false;
  // Every block is at least 8 bytes long, so the walk moves forward and ends
  // at the end of the file. It also ends where the directory does: what
  // follows the last block in its section (a certificate table of a signed
  // image, a second copy in a packed one) is not a block.
  uint64_t end = at + dir.Size;
  ByteReader walk(h.file, at);
  while (walk.offset() < end) {
    IMAGE_BASE_RELOCATION b = read_block(walk);
    if (!b.inside || b.SizeOfBlock == 0 || b.VirtualAddress == 0 || b.SizeOfBlock < IMAGE_BASE_RELOCATION::kSize) break;
    sink.block(b);
    bool whole = walk_block_entries(walk, b, sink);
    sink.block_end();
    if (!whole) break;
  }
  return true;
}
