// The runtime function table of the exception directory (option P): the
// begin and end of every function that has unwind information, and the name
// of its function symbol when the image has a COFF symbol table.
#include <algorithm>
#include <optional>
#include <vector>

#include "kit/output.h"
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

// The function symbols of the image's table by the RVA they name. A symbol
// counts when it is EXTERNAL, or STATIC with a nonzero Type (the symbols a
// lookup by value takes), and is defined in a section of the image. Its Value
// names an RVA in one of two forms: as the RVA itself, when that lies in the
// symbol's section, or as an offset into its section (what GNU ld and the
// Microsoft linkers write). Absolute, undefined and debug symbols name no
// place in the image, so an absolute symbol whose value happens to equal a
// function's RVA is no label for it.
class FunctionLabels {
 public:
  FunctionLabels(const PeHeaders& h, const CoffSymbolTable* table) : table_(table) {
    if (table_ == nullptr) return;
    for (std::optional<CoffSymbol> s = table_->next_symbol(std::nullopt); s; s = table_->next_symbol(s)) {
      uint8_t cls = s->storage_class();
      if (cls != kStorageExternal && !(cls == kStorageStatic && s->type() != 0)) continue;
      int16_t number = s->section_number();
      if (number <= 0 || static_cast<uint32_t>(number) > h.section_count) continue;
      IMAGE_SECTION_HEADER sec =
          decode_section_header(h.file, h.sections + uint64_t{IMAGE_SECTION_HEADER::kSize} * (number - 1));
      if (!sec.inside) continue;
      uint64_t start = sec.VirtualAddress, end = start + section_span(sec);
      uint64_t value = s->value();
      if (start <= value && value < end) by_rva_.push_back({value, s->index()});
      if (start + value < end) by_rva_.push_back({start + value, s->index()});
    }
    std::sort(by_rva_.begin(), by_rva_.end());  // by RVA, then in table order
  }

  // The first symbol in table order that names this RVA.
  std::optional<CoffSymbol> at(uint64_t rva) const {
    auto it = std::lower_bound(by_rva_.begin(), by_rva_.end(), Label{rva, 0});
    if (it == by_rva_.end() || it->rva != rva) return std::nullopt;
    return table_->symbol_at(it->index);
  }

 private:
  static constexpr uint8_t kStorageExternal = 2, kStorageStatic = 3;
  struct Label {
    uint64_t rva;
    uint32_t index;
    bool operator<(const Label& o) const { return rva != o.rva ? rva < o.rva : index < o.index; }
  };
  const CoffSymbolTable* table_;
  std::vector<Label> by_rva_;
};

// The name of the function symbol at a begin address. A PE32+ table holds
// RVAs, looked up as they stand; a PE32 table holds addresses, so the image
// base comes off first, and an address below it has no symbol (the
// difference would wrap).
void print_function_label(const PeHeaders& h, const FunctionLabels& labels, uint32_t begin) {
  uint64_t rva = begin;
  if (!h.oh.pe32plus) {
    if (begin < h.oh.ImageBase) return;
    rva = begin - h.oh.ImageBase;
  }
  std::optional<CoffSymbol> s = labels.at(rva);
  if (!s) return;
  FileText name = s->name();
  out_message("  %.*s", name.len, name.ptr);
}

}  // namespace

void print_runtime_functions(const PeHeaders& h, const CoffSymbolTable* symbols) {
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_EXCEPTION);
  uint32_t count = dir.Size / RUNTIME_FUNCTION::kSize;
  if (dir.VirtualAddress == 0 || count == 0) return;
  uint64_t at = image_rva_to_ptr(dir.VirtualAddress, h);
  if (at == kNoOffset) return;
  out_text("Runtime Function Table (Exception handling)\n");
  out_text("  Begin     End       Handler   HndlData  PrologEnd\n");
  out_text("  --------  --------  --------  --------  --------\n");
  FunctionLabels labels(h, symbols);
  ByteReader walk(h.file, at);
  for (uint32_t i = 0; i < count; ++i) {
    RUNTIME_FUNCTION f = read_function(walk);
    if (!f.inside) return;  // the table ends where the file does
    out_message("  %08X  %08X other missing?", f.BeginAddress, f.EndAddress);
    print_function_label(h, labels, f.BeginAddress);
    out_text("\n");
  }
}
