// The runtime function table of the exception directory (option P): the
// begin and end of every function that has unwind information, and the name
// of its function symbol when the image's COFF symbol table is loaded.
#include <optional>

#include "driver/output.h"
#include "viewers/executable/coff_symbols.h"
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

// The name of the function symbol at a begin address, when a symbol table is
// loaded. A PE32+ table holds RVAs, looked up as they stand; a PE32 table
// holds addresses, so the image base comes off first, and an address below
// it has no symbol (the difference would wrap).
void print_function_label(const PeHeaders& h, uint32_t begin) {
  if (gpSymbolTable == nullptr) return;
  uint64_t value = begin;
  if (!h.oh.pe32plus) {
    if (begin < h.oh.ImageBase) return;
    value = begin - h.oh.ImageBase;
  }
  std::optional<CoffSymbol> s = gpSymbolTable->find_by_value(static_cast<uint32_t>(value), true);
  if (!s) return;
  FileText name = s->name();
  out_message("  %.*s", name.len, name.ptr);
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
    out_message("  %08X  %08X other missing?", f.BeginAddress, f.EndAddress);
    print_function_label(h, f.BeginAddress);
    out_text("\n");
  }
}
