// The COFF symbol table object and its cursor: records, names from the
// string table, auxiliary texts, and the lookup by value.
#include "viewers/executable/coff_symbols.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kit/names.h"
#include "viewers/executable/image_tables.h"

namespace {

// Gives access to a COFF symbol table without loading it: the table object keeps the file view,
// the number of records that fit and the bounds of the string table, and symbols are decoded when
// asked for. next_symbol steps from symbol to symbol over the auxiliary records, while symbol_at
// takes a raw record index. Each symbol points back to its table, so the table must outlive it.
// The first enabled find_by_value builds a sorted index that later lookups share.
constexpr NameRow kStorageClasses[] = {
    {0, "NULL"},
    {1, "AUTOMATIC"},
    {2, "EXTERNAL"},
    {3, "STATIC"},
    {4, "REGISTER"},
    {5, "EXTERNAL_DEF"},
    {6, "LABEL"},
    {7, "UNDEFINED_LABEL"},
    {8, "MEMBER_OF_STRUCT"},
    {9, "ARGUMENT"},
    {10, "STRUCT_TAG"},
    {11, "MEMBER_OF_UNION"},
    {12, "UNION_TAG"},
    {13, "TYPE_DEFINITION"},
    {14, "UNDEFINED_STATIC"},
    {15, "ENUM_TAG"},
    {16, "MEMBER_OF_ENUM"},
    {17, "REGISTER_PARAM"},
    {18, "BIT_FIELD"},
    {100, "BLOCK"},
    {101, "FUNCTION"},
    {102, "END_OF_STRUCT"},
    {103, "FILE"},
    {104, "SECTION"},
    {105, "WEAK_EXTERNAL"},
};

}  // namespace

// Limits the symbol's own count to the records left in the table. With 10 records, a symbol at
// index 8 that claims 3 holds 1; at index 9 it holds 0, and the comparison keeps the subtraction
// from wrapping.
uint64_t CoffSymbol::aux_held() const {
  uint64_t first = uint64_t{index_} + 1;
  return first < table_->records_ ? std::min<uint64_t>(aux_count(), table_->records_ - first) : 0;
}

FileText CoffSymbol::name(uint64_t max) {
  if (!rec_.long_name()) {
    // All 8 bytes may be in use with no NUL, so the name is terminated in the symbol's own buffer.
    // The returned text is valid only as long as this symbol.
    std::memcpy(short_name_, rec_.Name, 8);
    short_name_[8] = 0;
    return FileText{short_name_, static_cast<int>(std::strlen(short_name_))};
  }
  FileText t = file_text(table_->strings_, rec_.name_offset(), max);
  // Callers copy from ptr without testing it, so a name that can't be found becomes an empty
  // string.
  if (t.ptr == nullptr) t.ptr = "";
  return t;
}

const char* CoffSymbol::type_text() {
  std::snprintf(type_, sizeof type_, "%04X", type());
  return type_;
}

const char* CoffSymbol::storage_class_name() const { return name_of(kStorageClasses, storage_class(), "???"); }

// Writes a one-line account of the auxiliary records into `buf`. False means there is nothing to
// describe, and leaves an empty string if `size` allows one.
bool CoffSymbol::aux_text(char* buf, size_t size) const {
  if (size == 0) return false;
  buf[0] = 0;
  if (aux_count() == 0) return false;
  // The auxiliary records that follow, as far as the table holds them.
  uint64_t held = aux_held();
  // The symbol claims auxiliary records, but the table ends before the first of them.
  if (held == 0) return false;
  const ByteView file = table_->file_;
  switch (storage_class()) {
    case IMAGE_SYM_CLASS_FILE: {
      // The name fills as many records as it needs.
      const ByteView name = decode_aux_file_name(file, aux_offset(), held, size - 1);
      // The decoder was limited to size - 1 bytes, which leaves room for the terminator.
      copy_bytes(name, 0, buf, name.size);
      buf[name.size] = 0;
      return true;
    }
    case IMAGE_SYM_CLASS_EXTERNAL:
      // An external symbol that is not a function still returns true, with the text left empty.
      if (is_function_type(type())) {
        const IMAGE_AUX_SYMBOL_FUNCTION f = decode_aux_function(file, aux_offset());
        std::snprintf(buf, size, "tag: %04X  size: %04X  Line #'s: %08X  next fn: %04X", f.TagIndex, f.TotalSize,
                      f.PointerToLinenumber, f.PointerToNextFunction);
      }
      return true;
    case IMAGE_SYM_CLASS_STATIC: {
      const IMAGE_AUX_SYMBOL_SECTION a = decode_aux_section(file, aux_offset());
      std::snprintf(buf, size, "Section: %04X  Len: %05X  Relocs: %04X  LineNums: %04X", static_cast<int>(a.Number),
                    a.Length, a.NumberOfRelocations, a.NumberOfLinenumbers);
      return true;
    }
    default: std::snprintf(buf, size, "<unhandled aux symbol>"); return true;
  }
}

CoffSymbolTable::CoffSymbolTable(ByteView file, uint64_t first, uint32_t count)
    : file_(file), first_(first), count_(count) {
  // The count that fits bounds every later access, while the string table is placed by the stated
  // `count`.
  records_ = static_cast<uint32_t>(records_that_fit(file, first, count, CoffSymbol::kSize));
  // The string table opens with its own size, which counts those four bytes;
  // a name never runs past it. A size too small to count itself bounds nothing.
  if (first <= file.size) strings_ = file.from(first + uint64_t{count} * CoffSymbol::kSize);
  uint32_t declared = le32(strings_, 0);
  // With 100 bytes left in the file, a declared size of 40 cuts the view to 40; 0 or 200 leaves
  // all 100.
  if (declared >= 4 && declared < strings_.size) strings_ = strings_.sub(0, declared);
}

// The index counts auxiliary records too, and one that lands on such a record is decoded as if it
// were a symbol.
std::optional<CoffSymbol> CoffSymbolTable::symbol_at(uint32_t index) const {
  if (index >= records_) return std::nullopt;
  return CoffSymbol(this, decode_symbol(file_, first_ + uint64_t{index} * CoffSymbol::kSize), index);
}

std::optional<CoffSymbol> CoffSymbolTable::next_symbol(const std::optional<CoffSymbol>& cursor) const {
  if (!cursor) return symbol_at(0);
  // A symbol at index 4 with 2 auxiliary records is followed by index 7. The 64-bit sum can't wrap
  // back into the table.
  uint64_t next = uint64_t{cursor->index()} + cursor->aux_count() + 1;
  if (next >= records_) return std::nullopt;
  return symbol_at(static_cast<uint32_t>(next));
}

std::optional<CoffSymbol> CoffSymbolTable::find_by_value(uint32_t value, bool enable) const {
  if (!enable) return std::nullopt;
  if (!sorted_) {
    for (std::optional<CoffSymbol> s = next_symbol(std::nullopt); s; s = next_symbol(s)) {
      uint8_t cls = s->storage_class();
      // Static symbols of type 0 are left out, so they never answer a lookup.
      if (cls == IMAGE_SYM_CLASS_EXTERNAL || (cls == IMAGE_SYM_CLASS_STATIC && s->type() != 0))
        by_value_.push_back({s->value(), s->index()});
    }
    // The walk runs in table order, so a stable sort keeps the first symbol
    // of every value in front.
    std::stable_sort(by_value_.begin(), by_value_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
    // Set even when no candidate was found, so the table is walked only once.
    sorted_ = true;
  }
  // Finds the first entry not below `value`. If indexes 3 and 7 share a value, the stable order
  // makes 3 the answer.
  auto it = std::lower_bound(by_value_.begin(), by_value_.end(), value,
                             [](const Candidate& c, uint32_t v) { return c.value < v; });
  if (it == by_value_.end() || it->value != value) return std::nullopt;
  return symbol_at(it->index);
}

CoffSymbolTable& SymbolTableScope::build(ByteView file, uint64_t first, uint32_t count) {
  // Replaces any earlier table, so references to it and symbols taken from it must no longer be
  // used.
  table_.emplace(file, first, count);
  return *table_;
}

SymbolTableScope::~SymbolTableScope() { release(); }

void SymbolTableScope::release() { table_.reset(); }

// Returns 1 when the symbol exists, even if its name is empty, and 0 with an empty `buf`
// otherwise.
int symbol_name_at(const CoffSymbolTable* table, uint32_t index, char* buf, size_t size) {
  if (size == 0) return 0;
  buf[0] = 0;
  std::optional<CoffSymbol> s = table ? table->symbol_at(index) : std::nullopt;
  if (!s) return 0;
  FileText n = s->name(size - 1);
  // A longer name is cut: with size 5, "_main2" becomes "_mai". The copy is made while `s` is
  // alive because a short name lies inside it.
  size_t len = std::min(static_cast<size_t>(n.len), size - 1);
  std::memcpy(buf, n.ptr, len);
  buf[len] = 0;
  return 1;
}
