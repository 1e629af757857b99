// The published records of COFF objects and archive libraries as plain
// decoded values: the archive member header and the linker and long-names
// members, the symbol record and its auxiliary forms, line numbers and
// relocations. Each is read through one reader over exactly its bytes, its
// fields in file order; `offset` is where it lies in the view it was decoded
// from (the file, or an archive member's data). Tables whose length comes
// from the file are walked record by record, so nothing grows with a count
// that the file states.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "viewers/executable/image_tables.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/pe_records.h"

// IMAGE_ARCHIVE_MEMBER_HEADER: text fields padded with blanks, each held with
// a terminator after its bytes.
struct IMAGE_ARCHIVE_MEMBER_HEADER {
  static constexpr uint64_t kSize = 60;
  bool inside = false;
  uint64_t offset = 0;
  char Name[17] = {};
  char Date[13] = {};
  char UserID[7] = {};
  char GroupID[7] = {};
  char Mode[9] = {};
  char Size[11] = {};
  char EndHeader[3] = {};
};
// The header at `off`; empty (inside false) when it does not fit.
IMAGE_ARCHIVE_MEMBER_HEADER decode_member_header(ByteView file, uint64_t off);
// A header field's bytes as they stand, padding included (`len` of them).
inline ByteView field_bytes(const char* field, uint64_t len) {
  return ByteView(reinterpret_cast<const uint8_t*>(field), len);
}

// The counts that open the linker members. The first linker member holds a
// big-endian symbol count, that many big-endian member offsets, then the
// names; the second a member count and the members' offsets, a symbol count,
// one 16-bit index (from 1) per symbol into the offsets, then the names, all
// little-endian.
struct FIRST_LINKER_MEMBER {
  uint64_t offset = 0;
  uint32_t NumberOfSymbols = 0;
};
struct SECOND_LINKER_MEMBER {
  uint64_t offset = 0;
  uint32_t NumberOfMembers = 0;
  uint32_t NumberOfSymbols = 0;
  bool members_fit = false;  // the member offsets lie wholly in the member
};
FIRST_LINKER_MEMBER decode_first_linker(ByteView member);
SECOND_LINKER_MEMBER decode_second_linker(ByteView member);

// One symbol of a linker member: the member offset it names (its index into
// the offsets for the second member; `known` false when the index points
// nowhere) and its name, cut at the member's end and at kMaxNameLength.
struct LinkerSymbol {
  uint64_t offset = 0;  // of the name
  uint16_t Index = 0;   // second linker member only
  bool known = true;
  uint32_t MemberOffset = 0;
  ByteView Name;
};

// Runs visit(const LinkerSymbol&) for each symbol of a linker member, in
// table order, as far as both the table and the names fit; returns how many.
template <typename Visit>
uint64_t walk_first_linker(ByteView member, const FIRST_LINKER_MEMBER& h, Visit&& visit);
template <typename Visit>
uint64_t walk_second_linker(ByteView member, const SECOND_LINKER_MEMBER& h, Visit&& visit);

// One name of the long-names member: where it starts and its bytes, cut at
// kMaxNameLength.
struct LongNameEntry {
  uint64_t offset = 0;
  ByteView Name;
};
template <typename Visit>
void walk_long_names(ByteView member, Visit&& visit);

// IMAGE_SYMBOL. `Name` is the 8 bytes as they stand: a short name, or 32 zero
// bits and the offset of the long name in the string table.
struct IMAGE_SYMBOL {
  static constexpr uint64_t kSize = 18;
  bool inside = false;
  uint64_t offset = 0;
  uint8_t Name[8] = {};
  uint32_t Value = 0;
  int16_t SectionNumber = 0;
  uint16_t Type = 0;
  uint8_t StorageClass = 0;
  uint8_t NumberOfAuxSymbols = 0;
  bool long_name() const { return Name[0] == 0 && Name[1] == 0 && Name[2] == 0 && Name[3] == 0; }
  uint32_t name_offset() const { return le32(ByteView(Name, 8), 4); }
};
IMAGE_SYMBOL decode_symbol(ByteView file, uint64_t off);

constexpr uint8_t IMAGE_SYM_CLASS_EXTERNAL = 2;
constexpr uint8_t IMAGE_SYM_CLASS_STATIC = 3;
constexpr uint8_t IMAGE_SYM_CLASS_FILE = 103;
constexpr uint16_t IMAGE_SYM_DTYPE_FUNCTION = 2;  // bits 4 to 7 of Type
constexpr bool is_function_type(uint16_t type) { return ((type >> 4) & 0xF) == IMAGE_SYM_DTYPE_FUNCTION; }

// The auxiliary record forms that the listing reads: the function definition
// (of an EXTERNAL function symbol) and the section definition (of a STATIC
// symbol). A FILE symbol's auxiliary records hold one name.
struct IMAGE_AUX_SYMBOL_FUNCTION {
  static constexpr uint64_t kSize = 18;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t TagIndex = 0, TotalSize = 0, PointerToLinenumber = 0, PointerToNextFunction = 0;
};
struct IMAGE_AUX_SYMBOL_SECTION {
  static constexpr uint64_t kSize = 18;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t Length = 0;
  uint16_t NumberOfRelocations = 0, NumberOfLinenumbers = 0;
  uint32_t CheckSum = 0;
  int16_t Number = 0;
  uint8_t Selection = 0;
};
IMAGE_AUX_SYMBOL_FUNCTION decode_aux_function(ByteView file, uint64_t off);
IMAGE_AUX_SYMBOL_SECTION decode_aux_section(ByteView file, uint64_t off);
// The file name of `records` auxiliary records at `off`: up to its NUL, cut
// at the records' end and at `max` bytes.
ByteView decode_aux_file_name(ByteView file, uint64_t off, uint64_t records, uint64_t max);

// IMAGE_LINENUMBER: `Type` is the symbol index when Linenumber is 0 and the
// address of the line otherwise.
struct IMAGE_LINENUMBER {
  static constexpr uint64_t kSize = 6;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t Type = 0;
  uint16_t Linenumber = 0;
};
IMAGE_LINENUMBER decode_line_number(ByteView file, uint64_t off);

// IMAGE_RELOCATION of an object's section.
struct IMAGE_RELOCATION {
  static constexpr uint64_t kSize = 10;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t VirtualAddress = 0, SymbolTableIndex = 0;
  uint16_t Type = 0;
};
IMAGE_RELOCATION decode_relocation(ByteView file, uint64_t off);

// ---- walks ----

// A NUL-terminated name of a linker or long-names member at `at`, cut at the
// member's end and at `max` bytes; the offset after it in *next.
ByteView member_name_at(ByteView member, uint64_t at, uint64_t max, uint64_t* next);
// The long name at `off` of the long-names member: it ends at the first NUL,
// "/\n" (the GNU form) or line feed, and at the end of the member; the search
// looks at no more than `max` bytes. `len` is its length, `end` the offset
// after its terminator.
struct LongName {
  const char* ptr = nullptr;
  uint64_t len = 0;
  uint64_t end = 0;
};
LongName long_name_at(ByteView names, uint64_t off, uint64_t max = UINT64_MAX);

template <typename Visit>
uint64_t walk_first_linker(ByteView member, const FIRST_LINKER_MEMBER& h, Visit&& visit) {
  uint64_t offsets = records_that_fit(member, 4, h.NumberOfSymbols, 4);
  uint64_t at = 4 + uint64_t{h.NumberOfSymbols} * 4;
  uint64_t i = 0;
  for (; i < offsets && at < member.size; ++i) {
    LinkerSymbol s;
    s.offset = at;
    s.MemberOffset = be32(member, 4 + i * 4);
    s.Name = member_name_at(member, at, kMaxNameLength, &at);
    visit(static_cast<const LinkerSymbol&>(s));
  }
  return i;
}

template <typename Visit>
uint64_t walk_second_linker(ByteView member, const SECOND_LINKER_MEMBER& h, Visit&& visit) {
  if (!h.members_fit) return 0;
  uint64_t indexes = 8 + uint64_t{h.NumberOfMembers} * 4;
  uint64_t fit = records_that_fit(member, indexes, h.NumberOfSymbols, 2);
  uint64_t at = indexes + uint64_t{h.NumberOfSymbols} * 2;
  uint64_t i = 0;
  for (; i < fit && at < member.size; ++i) {
    LinkerSymbol s;
    s.offset = at;
    s.Index = le16(member, indexes + i * 2);
    s.known = s.Index != 0 && s.Index <= h.NumberOfMembers;
    if (s.known) s.MemberOffset = le32(member, 4 + (uint64_t{s.Index} - 1) * 4);
    s.Name = member_name_at(member, at, kMaxNameLength, &at);
    visit(static_cast<const LinkerSymbol&>(s));
  }
  return i;
}

template <typename Visit>
void walk_long_names(ByteView member, Visit&& visit) {
  for (uint64_t at = 0; at < member.size;) {
    LongName n = long_name_at(member, at);
    LongNameEntry e;
    e.offset = at;
    e.Name = ByteView(reinterpret_cast<const uint8_t*>(n.ptr), n.len < kMaxNameLength ? n.len : kMaxNameLength);
    visit(static_cast<const LongNameEntry&>(e));
    at = n.end;
  }
}
