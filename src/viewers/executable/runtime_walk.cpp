// The runtime function table of the exception directory decoded: the begin
// and end of every function that has unwind information, and the name of its
// function symbol when the image has a COFF symbol table.
#include <algorithm>
#include <optional>
#include <vector>

#include "viewers/executable/coff_symbols.h"
#include "viewers/executable/image_linkage.h"

namespace {

RUNTIME_FUNCTION read_function(ByteReader& walk) {
  const uint64_t off = walk.offset();
  return placed(off, read_record<RUNTIME_FUNCTION>(walk, [](ByteReader& r, RUNTIME_FUNCTION& f) {
                  f.BeginAddress = r.le32();
                  f.EndAddress = r.le32();
                  f.UnwindData = r.le32();
                }));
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

// The name of the function symbol at a begin address, into the record. A PE32+ table holds
// RVAs, looked up as they stand; a PE32 table holds addresses, so the image
// base comes off first, and an address below it has no symbol (the
// difference would wrap).
void label_function(const PeHeaders& h, const FunctionLabels& labels, RuntimeFunction& f) {
  const uint32_t begin = f.function.BeginAddress;
  uint64_t rva = begin;
  if (!h.oh.pe32plus) {
    if (begin < h.oh.ImageBase) return;
    rva = begin - h.oh.ImageBase;
  }
  std::optional<CoffSymbol> s = labels.at(rva);
  if (!s) return;
  FileText name = s->name();  // a short name lives in the cursor: copied before it goes
  f.labelled = true;
  if (name.ptr != nullptr) f.label.assign(name.ptr, static_cast<size_t>(name.len));
}

}  // namespace

int64_t runtime_function_count(const PeHeaders& h) {
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_EXCEPTION);
  uint32_t count = dir.Size / RUNTIME_FUNCTION::kSize;
  if (dir.VirtualAddress == 0 || count == 0 || image_rva_to_ptr(dir.VirtualAddress, h) == kNoOffset) return -1;
  return count;
}

void walk_runtime_functions(const PeHeaders& h, const CoffSymbolTable* symbols, RuntimeFunctionSink& sink) {
  int64_t count = runtime_function_count(h);
  if (count < 0) return;
  uint64_t at = image_rva_to_ptr(image_data_directory(h, IMAGE_DIRECTORY_ENTRY_EXCEPTION).VirtualAddress, h);
  FunctionLabels labels(h, symbols);
  ByteReader walk(h.file, at);
  for (int64_t i = 0; i < count; ++i) {
    RuntimeFunction f;
    f.function = read_function(walk);
    if (!f.function.inside) return;  // the table ends where the file does
    label_function(h, labels, f);
    sink.function(f);
  }
}
