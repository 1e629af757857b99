// The bound-import directory printed: one line per bound module with its
// stamp, and one line per forwarder reference behind it.
#include "kit/output.h"
#include "viewers/executable/image_linkage.h"
#include "viewers/executable/image_print.h"

namespace {

void print_bound_line(const char* lead, const BoundName& b) {
  FileText name = b.name.ptr ? b.name : bad_rva_text(static_cast<uint32_t>(b.name_offset));
  out_message("%s%-12.*s  %08X -> %s", lead, name.len, name.ptr, b.record.TimeDateStamp,
              stamp_text(b.record.TimeDateStamp));
}

class BoundPrinter : public BoundImportSink {
 public:
  void module(const BoundModule& m) override {
    print_bound_line("  ", m.module);
    for (const BoundName& ref : m.forwarders) print_bound_line("    forwarder:  ", ref);
  }
};

}  // namespace

void print_bound_imports(const PeHeaders& h) {
  out_text("Bound import descriptors:\n\n");
  out_text("  Module        TimeDate\n");
  out_text("  ------------  --------\n");
  BoundPrinter printer;
  walk_bound_imports(h, printer);
}
