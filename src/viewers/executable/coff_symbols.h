// The COFF symbol table of the file being dumped, read through a table object
// and a symbol cursor. Images, objects, archive members and separate debug
// files all read their symbols this way; the symbol and line-number listings
// and the runtime function table use the same table.
//
//   if (table)
//     if (std::optional<CoffSymbol> s = table->find_by_value(value, true)) {
//       FileText n = s->name();
//       out_message("  %.*s", n.len, n.ptr);
//     }
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/byteview.h"
#include "viewers/executable/coff_records.h"
#include "viewers/executable/image_util.h"

class CoffSymbolTable;

// One 18-byte symbol record (IMAGE_SYMBOL, decoded) of a table. A cursor is a plain
// value: copy it, keep it, let it go.
class CoffSymbol {
 public:
  static constexpr uint64_t kSize = 18;

  uint32_t index() const { return index_; }
  const IMAGE_SYMBOL& record() const { return rec_; }
  uint32_t value() const { return rec_.Value; }
  int16_t section_number() const { return rec_.SectionNumber; }
  uint16_t type() const { return rec_.Type; }
  uint8_t storage_class() const { return rec_.StorageClass; }
  uint8_t aux_count() const { return rec_.NumberOfAuxSymbols; }  // auxiliary records that follow this one
  // The auxiliary records of this symbol that the table holds, and where the
  // first of them lies in the file.
  uint64_t aux_held() const;
  uint64_t aux_offset() const { return rec_.offset + IMAGE_SYMBOL::kSize; }

  // The short name (up to 8 bytes, held by the cursor) or the long name in
  // the string table (in the mapped file), cut at the end of the string
  // table and at `max` bytes. Valid while the cursor and the file live.
  FileText name(uint64_t max = kMaxNameLength);
  const char* type_text();  // "%04X" of Type, held by the cursor
  const char* storage_class_name() const;
  // The line of the first auxiliary record into buf (size bytes); false when
  // no line is to be printed (no auxiliary record, or it is not in the table).
  bool aux_text(char* buf, size_t size) const;

 private:
  friend class CoffSymbolTable;
  CoffSymbol(const CoffSymbolTable* table, const IMAGE_SYMBOL& record, uint32_t index)
      : table_(table), rec_(record), index_(index) {}
  const CoffSymbolTable* table_;
  IMAGE_SYMBOL rec_;
  uint32_t index_;
  char short_name_[9] = {};
  char type_[8] = {};
};

// The symbol records at `first` (an offset into `file`), `count` of them as
// the file states, auxiliary records included; the string table follows them.
// Records past the end of the file are not there: the table holds those that
// fit, and cut() tells that it was cut.
class CoffSymbolTable {
 public:
  CoffSymbolTable(ByteView file, uint64_t first, uint32_t count);

  uint32_t count() const { return count_; }      // as stated
  uint32_t records() const { return records_; }  // that lie in the file
  bool cut() const { return records_ < count_; }
  uint64_t first() const { return first_; }
  ByteView file() const { return file_; }

  // Record `index`; none when it is not in the table.
  std::optional<CoffSymbol> symbol_at(uint32_t index) const;
  // The symbol after `cursor`, past its auxiliary records; with no cursor the
  // first one. None at the end of the table.
  std::optional<CoffSymbol> next_symbol(const std::optional<CoffSymbol>& cursor) const;
  // The first symbol (in table order) with this Value that is EXTERNAL, or
  // STATIC with a nonzero Type; none when `enable` is false. The first call
  // sorts the candidates once, so a lookup costs a binary search.
  std::optional<CoffSymbol> find_by_value(uint32_t value, bool enable) const;

 private:
  friend class CoffSymbol;
  ByteView file_;
  uint64_t first_;
  uint32_t count_;
  uint32_t records_;
  ByteView strings_;  // the string table, its size field included
  struct Candidate {
    uint32_t value, index;
  };
  mutable std::vector<Candidate> by_value_;
  mutable bool sorted_ = false;
};

// The symbol table of one dump (an image, an object, a debug file), held
// until release() or the end of the scope; the printers that name symbols
// are handed table(). A dump inside another (an archive's member, a DLL of
// the import trail) holds a table of its own.
class SymbolTableScope {
 public:
  SymbolTableScope() = default;
  ~SymbolTableScope();
  SymbolTableScope(const SymbolTableScope&) = delete;
  SymbolTableScope& operator=(const SymbolTableScope&) = delete;

  CoffSymbolTable& build(ByteView file, uint64_t first, uint32_t count);
  void release();
  // The table built, or null.
  const CoffSymbolTable* table() const { return table_ ? &*table_ : nullptr; }

 private:
  std::optional<CoffSymbolTable> table_;
};

// The name of symbol `index` of the table into buf (at most size - 1
// characters); an empty text and 0 when there is no table or no such symbol.
int symbol_name_at(const CoffSymbolTable* table, uint32_t index, char* buf, size_t size);

// The symbol listing of a table; `place` names what cuts a table that runs
// past its end ("file" or "member").
void print_symbol_table(const CoffSymbolTable& table, const char* place);
