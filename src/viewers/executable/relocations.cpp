// The base relocations of an image, block by block.
#include "driver/output.h"
#include "viewers/executable/image_names.h"
#include "viewers/executable/image_print.h"

namespace {

struct IMAGE_BASE_RELOCATION {
  static constexpr uint64_t kSize = 8;
  bool inside = false;
  uint32_t VirtualAddress = 0, SizeOfBlock = 0;
};

IMAGE_BASE_RELOCATION decode_block(ByteView file, uint64_t off) {
  IMAGE_BASE_RELOCATION b;
  ByteView v = file.sub(off, IMAGE_BASE_RELOCATION::kSize);
  if (v.empty()) return b;
  b.inside = true;
  b.VirtualAddress = le32(v, 0);
  b.SizeOfBlock = le32(v, 4);
  return b;
}

constexpr uint32_t kRelHighAdj = 4;

// The entries of one block; false when they run past the end of the file.
bool print_block_entries(ByteView file, uint64_t at, const IMAGE_BASE_RELOCATION& b) {
  uint64_t count = (uint64_t{b.SizeOfBlock} - IMAGE_BASE_RELOCATION::kSize) / 2;
  uint64_t first = at + IMAGE_BASE_RELOCATION::kSize;
  for (uint64_t k = 0; k < count; ++k) {
    if (!file.has(first + 2 * k, 2)) return false;
    uint16_t e = le16(file, first + 2 * k);
    uint32_t type = e >> 12;
    out_message("  %08X %s", b.VirtualAddress + (e & 0x0FFFu), name_of(kRelocationTypeNames, type, "unknown"));
    // A HIGHADJ entry takes the entry after it as its parameter.
    if (type == kRelHighAdj && k + 1 < count && file.has(first + 2 * (k + 1), 2))
      out_message(" (%X)", le16(file, first + 2 * ++k));
    out_text("\n");
  }
  return true;
}

}  // namespace

void print_base_relocs(const PeHeaders& h) {
  uint32_t rva = image_data_directory(h, 5).VirtualAddress;
  if (rva == 0) return;
  uint64_t at = image_rva_to_ptr(rva, h);
  if (at == kNoOffset) return;
  out_text("base relocations:\n\n");
  // Every block is at least 8 bytes long, so the walk moves forward and ends
  // at the end of the file.
  for (;;) {
    IMAGE_BASE_RELOCATION b = decode_block(h.file, at);
    if (!b.inside || b.SizeOfBlock == 0 || b.VirtualAddress == 0 || b.SizeOfBlock < IMAGE_BASE_RELOCATION::kSize)
      return;
    out_message("Virtual Address: %08X  size: %08X\n", b.VirtualAddress, b.SizeOfBlock);
    if (!print_block_entries(h.file, at, b)) return;
    at += b.SizeOfBlock;
  }
}
