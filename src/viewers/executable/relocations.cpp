// The base relocations of an image printed, block by block.
#include "kit/output.h"
#include "viewers/executable/image_linkage.h"
#include "viewers/executable/image_names.h"
#include "viewers/executable/image_print.h"

namespace {

// Prints base relocations as the sink of walk_base_relocs: a heading per block, then a line per
// entry, with the parameter in brackets when the entry has one.
class RelocationPrinter : public RelocationSink {
 public:
  void block(const IMAGE_BASE_RELOCATION& b) override {
    out_message("Virtual Address: %08X  size: %08X\n", b.VirtualAddress, b.SizeOfBlock);
  }
  void entry(const RelocationEntry& e) override {
    out_message("  %08X %s", e.rva, name_of(kRelocationTypeNames, e.type, "unknown"));
    if (e.has_parameter) out_message(" (%X)", e.parameter);
    out_text("\n");
  }
  void block_end() override {}
};

}  // namespace

void print_base_relocs(const PeHeaders& h) {
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_BASERELOC);
  // The walk makes the same two tests itself; they are repeated here so that no title appears
  // above an empty listing.
  if (dir.VirtualAddress == 0 || image_rva_to_ptr(dir.VirtualAddress, h) == kNoOffset) return;
  out_text("base relocations:\n\n");
  RelocationPrinter printer;
  walk_base_relocs(h, printer);
}
