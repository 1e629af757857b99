// The export table of an image printed: its directory, then one line per
// function with every name that refers to it and the forwarder text where it
// has one.
#include "kit/output.h"
#include "viewers/executable/image_linkage.h"
#include "viewers/executable/image_print.h"

namespace {

class ExportPrinter : public ExportSink {
 public:
  void warning(uint64_t /*offset*/, const char* text) override { out_message("%s\n", text); }

  void table(const ExportTable& t) override {
    const IMAGE_EXPORT_DIRECTORY& d = t.directory;
    FileText name = t.name.ptr ? t.name : bad_rva_text(d.Name);
    out_text("exports table:\n\n");
    out_message("  Name:            %.*s\n", name.len, name.ptr);
    out_message("  Characteristics: %08X\n", d.Characteristics);
    out_message("  TimeDateStamp:   %08X -> %s", d.TimeDateStamp, stamp_text(d.TimeDateStamp));
    out_message("  Version:         %u.%02u\n", d.MajorVersion, d.MinorVersion);
    out_message("  Ordinal base:    %08X\n", d.Base);
    out_message("  # of functions:  %08X\n", d.NumberOfFunctions);
    out_message("  # of Names:      %08X\n", d.NumberOfNames);
    out_text("\n  Entry Pt  Ordn  Name\n");
  }

  void entry(const ExportEntry& e) override {
    out_message("  %08X  %4u", e.rva, e.Ordinal);
    for (const ExportName& name : e.names) {
      FileText text = name.text.ptr ? name.text : bad_rva_text(name.rva);
      out_message("  %.*s", text.len, text.ptr);
    }
    if (e.forwarder) {
      FileText to = e.forward.ptr ? e.forward : bad_rva_text(e.rva);
      out_message(" (forwarder -> %.*s)", to.len, to.ptr);
    }
    out_text("\n");
  }
};

}  // namespace

void print_exports(const PeHeaders& h) {
  ExportPrinter printer;
  walk_exports(h, printer);
}
