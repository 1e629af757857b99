// The base relocations of an image, block by block.
#include "kit/output.h"
#include "viewers/executable/image_names.h"
#include "viewers/executable/image_print.h"

namespace {

struct IMAGE_BASE_RELOCATION {
  static constexpr uint64_t kSize = 8;
  bool inside = false;
  uint32_t VirtualAddress = 0, SizeOfBlock = 0;
};

IMAGE_BASE_RELOCATION read_block(ByteReader& walk) {
  return read_record<IMAGE_BASE_RELOCATION>(walk, [](ByteReader& r, IMAGE_BASE_RELOCATION& b) {
    b.VirtualAddress = r.le32();
    b.SizeOfBlock = r.le32();
  });
}

constexpr uint32_t kRelHighAdj = 4;

// The entries of one block, read from the walk right after the block's
// header; false when they run past the end of the file. The walk is left at
// the next block, SizeOfBlock bytes after this one's start.
bool print_block_entries(ByteReader& walk, const IMAGE_BASE_RELOCATION& b) {
  uint64_t count = (uint64_t{b.SizeOfBlock} - IMAGE_BASE_RELOCATION::kSize) / 2;
  for (uint64_t k = 0; k < count; ++k) {
    uint16_t e = walk.le16();
    if (walk.failed()) return false;
    uint32_t type = e >> 12;
    out_message("  %08X %s", b.VirtualAddress + (e & 0x0FFFu), name_of(kRelocationTypeNames, type, "unknown"));
    // A HIGHADJ entry takes the entry after it as its parameter.
    if (type == kRelHighAdj && k + 1 < count && walk.remaining() >= 2) {
      out_message(" (%X)", walk.le16());
      ++k;
    }
    out_text("\n");
  }
  walk.skip(b.SizeOfBlock % 2);  // an odd size leaves a byte that no entry holds
  return true;
}

}  // namespace

void print_base_relocs(const PeHeaders& h) {
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_BASERELOC);
  if (dir.VirtualAddress == 0) return;
  uint64_t at = image_rva_to_ptr(dir.VirtualAddress, h);
  if (at == kNoOffset) return;
  out_text("base relocations:\n\n");
  // Every block is at least 8 bytes long, so the walk moves forward and ends
  // at the end of the file. It also ends where the directory does: what
  // follows the last block in its section (a certificate table of a signed
  // image, a second copy in a packed one) is not a block.
  uint64_t end = at + dir.Size;
  ByteReader walk(h.file, at);
  while (walk.offset() < end) {
    IMAGE_BASE_RELOCATION b = read_block(walk);
    if (!b.inside || b.SizeOfBlock == 0 || b.VirtualAddress == 0 || b.SizeOfBlock < IMAGE_BASE_RELOCATION::kSize)
      return;
    out_message("Virtual Address: %08X  size: %08X\n", b.VirtualAddress, b.SizeOfBlock);
    if (!print_block_entries(walk, b)) return;
  }
}
