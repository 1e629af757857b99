// The listings of a COFF object over its section table: the relocations of
// each section, and the symbol table.
#include <cstdio>

#include "kit/formatters.h"
#include "kit/names.h"
#include "kit/output.h"
#include "viewers/executable/coff_records.h"
#include "viewers/executable/debug_info.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"
#include "viewers/executable/image_tables.h"

namespace {

// i386 relocation types.
constexpr NameRow kObjectRelocationTypes[] = {
    {0, "ABSOLUTE"}, {1, "DIR16"},    {2, "REL16"},   {6, "DIR32"},  {7, "DIR32NB"},
    {9, "SEG12"},    {10, "SECTION"}, {11, "SECREL"}, {20, "REL32"},
};

const char* relocation_type_name(uint16_t type) {
  const char* name = name_of(kObjectRelocationTypes, type, nullptr);
  if (name) return name;
  char* text = scratch_text();
  std::snprintf(text, kScratchSize, "???_%X", type);
  return text;
}

// Prints one section's relocations under a heading, then a blank line. It is called for a nonzero
// table pointer, so a section with such a pointer but a count of 0 still gets its heading.
void print_section_relocs(ByteView object, uint32_t number, const IMAGE_SECTION_HEADER& s, const char* place) {
  out_message("Section %02X (%.8s) relocations\n", number, s.Name);
  // The loop is bounded by what the file holds, not by the header's count. When fewer records fit,
  // the warning below gives both numbers.
  uint64_t fit = records_that_fit(object, s.PointerToRelocations, s.NumberOfRelocations, IMAGE_RELOCATION::kSize);
  for (uint64_t k = 0; k < fit; ++k) {
    const IMAGE_RELOCATION r = decode_relocation(object, s.PointerToRelocations + k * IMAGE_RELOCATION::kSize);
    out_message("  Address: %08X  SymIndex: %08X  Type: %s\n", r.VirtualAddress, r.SymbolTableIndex,
                relocation_type_name(r.Type));
  }
  if (fit < s.NumberOfRelocations) warn_table_cut("Relocations", place, fit, s.NumberOfRelocations);
  out_text("\n");
}

}  // namespace

void print_object_relocs(ByteView object, const IMAGE_FILE_HEADER& fh, const char* place) {
  // Whether the section table overruns the object is worked out once, before the loop. It decides
  // if a blank header means the end of the real sections: with an overrun the listing stops there,
  // otherwise the loop goes on to the next header.
  bool past_end = sections_past_end(object, IMAGE_FILE_HEADER::kSize, fh.NumberOfSections);
  for (uint32_t i = 0; i < fh.NumberOfSections; ++i) {
    IMAGE_SECTION_HEADER s =
        decode_section_header(object, IMAGE_FILE_HEADER::kSize + uint64_t{i} * IMAGE_SECTION_HEADER::kSize);
    if (past_end && section_name_virtual_null(s)) {
      out_message("Section %02X Aborting as Name, Virtual null!\n", i);
      return;
    }
    // The index passed on is i itself, so the section headings count from 0.
    if (s.PointerToRelocations != 0) print_section_relocs(object, i, s, place);
  }
}

void print_object_symbols(SymbolTableScope& symbols, ByteView object, const IMAGE_FILE_HEADER& fh, const char* place) {
  // The line numbers name their functions from the table, so it is built for
  // L as well; only S prints it.
  if (fh.PointerToSymbolTable == 0 || !(image_options().gbShowSymbols || image_options().gbShowLineNumbers)) return;
  // The table is built inside the caller's scope object and not in a local, so it outlives this
  // call and the line number listing can look names up in it. That is why the build comes before
  // the test of the symbols option.
  CoffSymbolTable& table = symbols.build(object, fh.PointerToSymbolTable, fh.NumberOfSymbols);
  if (!image_options().gbShowSymbols) return;
  print_symbol_table(table, place);
  out_text("\n");
}
