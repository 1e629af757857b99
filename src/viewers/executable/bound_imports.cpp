// The bound-import directory: one line per bound module with its stamp, and
// one line per forwarder reference behind it.
#include "kit/output.h"
#include "viewers/executable/image_print.h"

namespace {

// IMAGE_BOUND_IMPORT_DESCRIPTOR and IMAGE_BOUND_FORWARDER_REF share this
// layout; the last 16 bits count the forwarder references of a descriptor
// and are reserved in a reference.
struct IMAGE_BOUND_IMPORT_DESCRIPTOR {
  static constexpr uint64_t kSize = 8;
  bool inside = false;
  uint32_t TimeDateStamp = 0;
  uint16_t OffsetModuleName = 0, NumberOfModuleForwarderRefs = 0;
};

IMAGE_BOUND_IMPORT_DESCRIPTOR read_bound(ByteReader& walk) {
  return read_record<IMAGE_BOUND_IMPORT_DESCRIPTOR>(walk, [](ByteReader& r, IMAGE_BOUND_IMPORT_DESCRIPTOR& d) {
    d.TimeDateStamp = r.le32();
    d.OffsetModuleName = r.le16();
    d.NumberOfModuleForwarderRefs = r.le16();
  });
}

void print_bound_line(const char* lead, ByteView file, uint64_t dir, const IMAGE_BOUND_IMPORT_DESCRIPTOR& d) {
  FileText name = file_text(file, dir + d.OffsetModuleName);
  if (name.ptr == nullptr) name = bad_rva_text(static_cast<uint32_t>(dir + d.OffsetModuleName));
  out_message("%s%-12.*s  %08X -> %s", lead, name.len, name.ptr, d.TimeDateStamp, stamp_text(d.TimeDateStamp));
}

}  // namespace

void print_bound_imports(const PeHeaders& h) {
  // The directory's RVA is translated as the other tables' are. Linkers put
  // it in the headers, which no section holds: there the image is mapped as
  // the file lies, and the RVA is the file offset.
  uint32_t rva = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_BOUND_IMPORT).VirtualAddress;
  uint64_t dir = image_rva_to_ptr(rva, h);
  if (dir == kNoOffset && rva < h.oh.SizeOfHeaders) dir = rva;
  out_text("Bound import descriptors:\n\n");
  out_text("  Module        TimeDate\n");
  out_text("  ------------  --------\n");
  // The forwarder references follow their descriptor, and the next
  // descriptor follows the last reference: one walk over the whole list.
  ByteReader walk(h.file, dir);
  for (;;) {
    IMAGE_BOUND_IMPORT_DESCRIPTOR d = read_bound(walk);
    if (!d.inside || d.TimeDateStamp == 0) return;
    print_bound_line("  ", h.file, dir, d);
    for (uint32_t r = 0; r < d.NumberOfModuleForwarderRefs; ++r) {
      IMAGE_BOUND_IMPORT_DESCRIPTOR ref = read_bound(walk);
      if (!ref.inside) return;
      print_bound_line("    forwarder:  ", h.file, dir, ref);
    }
  }
}
