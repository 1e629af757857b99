// The bound-import directory decoded: each bound module with the forwarder
// references behind it.
#include "viewers/executable/image_linkage.h"

namespace {

IMAGE_BOUND_IMPORT_DESCRIPTOR read_bound(ByteReader& walk) {
  const uint64_t off = walk.offset();
  return placed(off,
                read_record<IMAGE_BOUND_IMPORT_DESCRIPTOR>(walk, [](ByteReader& r, IMAGE_BOUND_IMPORT_DESCRIPTOR& d) {
                  d.TimeDateStamp = r.le32();
                  d.OffsetModuleName = r.le16();
                  d.NumberOfModuleForwarderRefs = r.le16();
                }));
}

BoundName bound_name(ByteView file, uint64_t dir, const IMAGE_BOUND_IMPORT_DESCRIPTOR& d) {
  const uint64_t at = dir + d.OffsetModuleName;
  return BoundName{d, at, file_text(file, at)};
}

}  // namespace

void walk_bound_imports(const PeHeaders& h, BoundImportSink& sink) {
  // The directory's RVA is translated as the other tables' are. Linkers put
  // it in the headers, which no section holds: there the image is mapped as
  // the file lies, and the RVA is the file offset.
  uint32_t rva = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_BOUND_IMPORT).VirtualAddress;
  uint64_t dir = image_rva_to_ptr(rva, h);
  if (dir == kNoOffset && rva < h.oh.SizeOfHeaders) dir = rva;
  // The forwarder references follow their descriptor, and the next
  // descriptor follows the last reference: one walk over the whole list.
  ByteReader walk(h.file, dir);
  for (;;) {
    IMAGE_BOUND_IMPORT_DESCRIPTOR d = read_bound(walk);
    if (!d.inside || d.TimeDateStamp == 0) return;
    BoundModule m;
    m.module = bound_name(h.file, dir, d);
    bool cut = false;
    for (uint32_t r = 0; r < d.NumberOfModuleForwarderRefs; ++r) {
      IMAGE_BOUND_IMPORT_DESCRIPTOR ref = read_bound(walk);
      if (!ref.inside) {
        cut = true;
        break;
      }
      m.forwarders.push_back(bound_name(h.file, dir, ref));
    }
    sink.module(m);
    if (cut) return;
  }
}
