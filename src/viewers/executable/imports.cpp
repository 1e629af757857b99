// The import table of an image printed: one block per imported DLL with the
// names or ordinals it takes, the bound column, and the feed of the import
// trail.
#include <cinttypes>

#include "kit/output.h"
#include "viewers/executable/image_linkage.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"
#include "viewers/executable/image_run.h"

namespace {

// Prints the imports by acting as the sink of walk_imports, which decodes the table and calls back
// with what it finds. print_imports finds the directory, writes the title, then starts the walk
// with a printer on the stack. The printer keeps no state of its own: what a callback writes
// depends on its argument and the global options. Besides printing, the module callback feeds the
// run's trail queue, which is how following imports gets its DLL names.
class ImportPrinter : public ImportSink {
 public:
  void warning(uint64_t /*offset*/, const char* text) override { out_message("%s\n", text); }

  void module(const ImportModule& m) override {
    out_message("  %.*s\n", m.name.len, m.name.ptr);
    // The name is a pointer with a length, so both go to the queue. A name that did not read well
    // is still printed above but is not followed.
    if (image_options().gbFollowImports && m.name_good)
      image_run().trail.queue.add(m.name.ptr, static_cast<size_t>(m.name.len));
    // Without the names option a module is its name line alone.
    if (!image_options().gbDumpImportNames) return;
    const IMAGE_IMPORT_DESCRIPTOR& d = m.descriptor;
    out_message("  OrigFirstThunk:  %08X (Unbound IAT)\n", d.OriginalFirstThunk);
    out_message("  TimeDateStamp:   %08X", d.TimeDateStamp);
    if (d.TimeDateStamp != 0)
      out_message(" -> %s", stamp_text(d.TimeDateStamp));
    else
      out_text(" (NULL)\n");
    out_message("  ForwarderChain:  %08X\n", d.ForwarderChain);
    out_message("  First thunk RVA: %08X\n", d.FirstThunk);
  }

  void table(const ImportModule& /*m*/) override { out_text("  Ordn  Name\n"); }

  void thunk(const ImportThunk& t) override {
    // An ordinal import has no hint or name. A bad name puts "?" in the four-wide hint column so
    // that the text stays aligned.
    if (t.by_ordinal)
      out_message("  %4u", static_cast<unsigned>(t.Ordinal));
    else if (!t.name_good)
      out_message("  %4s  %.*s", "?", t.Name.len, t.Name.ptr);
    else
      out_message("  %4u  %.*s", t.Hint, t.Name.len, t.Name.ptr);
    if (t.bound_shown) {
      if (t.bound_present)
        out_message(" (Bound to: %08" PRIX64 ")", t.bound);
      else
        out_text(" (Bound to: <no IAT>)");
    }
    // The line ends here because the bound column may still extend it.
    out_text("\n");
  }

  void module_done(const ImportModule& /*m*/) override { out_text("\n"); }
};

}  // namespace

void print_imports(const PeHeaders& h) {
  uint64_t off = import_directory(h);
  // An image without an import directory prints nothing, not even the title.
  if (off == kNoOffset) return;
  out_message("Imports Table: %s. %s\n",
              image_options().gbDumpImportNames ? "with entry name(s)" : "just library name(s)",
              image_options().gbFollowImports ? "(follow)" : "");
  ImportPrinter printer;
  if (walk_imports(h, off, image_options().gbDumpImportNames != 0, image_options().gbShowIatThunks != 0, printer))
    out_text("\n");
}
