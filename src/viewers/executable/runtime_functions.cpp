// The runtime function table of the exception directory (option P): the
// begin and end of every function that has unwind information.
#include "driver/output.h"
#include "viewers/executable/image_print.h"

namespace {

// RUNTIME_FUNCTION: BeginAddress, EndAddress and a third word (the unwind
// information or handler) that is not shown.
struct RUNTIME_FUNCTION {
  static constexpr uint64_t kSize = 12;
  bool inside = false;
  uint32_t BeginAddress = 0, EndAddress = 0, UnwindData = 0;
};

RUNTIME_FUNCTION read_function(ByteReader& walk) {
  return read_record<RUNTIME_FUNCTION>(walk, [](ByteReader& r, RUNTIME_FUNCTION& f) {
    f.BeginAddress = r.le32();
    f.EndAddress = r.le32();
    f.UnwindData = r.le32();
  });
}

}  // namespace

void print_runtime_functions(const PeHeaders& h) {
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_EXCEPTION);
  uint32_t count = dir.Size / RUNTIME_FUNCTION::kSize;
  if (dir.VirtualAddress == 0 || count == 0) return;
  uint64_t at = image_rva_to_ptr(dir.VirtualAddress, h);
  if (at == kNoOffset) return;
  out_text("Runtime Function Table (Exception handling)\n");
  out_text("  Begin     End       Handler   HndlData  PrologEnd\n");
  out_text("  --------  --------  --------  --------  --------\n");
  ByteReader walk(h.file, at);
  for (uint32_t i = 0; i < count; ++i) {
    RUNTIME_FUNCTION f = read_function(walk);
    if (!f.inside) return;  // the table ends where the file does
    // Pending: the name of the function symbol at the begin address follows
    // here once the COFF symbol table is read.
    out_message("  %08X  %08X other missing?\n", f.BeginAddress, f.EndAddress);
  }
}
