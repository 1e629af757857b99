// COFF line numbers: the listing of one run of records, and the run of every
// section of an object.
#include "kit/output.h"
#include "viewers/executable/coff_records.h"
#include "viewers/executable/debug_info.h"
#include "viewers/executable/image_print.h"
#include "viewers/executable/image_tables.h"

// Lists COFF line number records, either one run of them or the runs of a whole object.
// print_object_lines walks the section headers that follow the file header and hands each run it
// finds to print_line_numbers. The symbol table is used to name functions, so it has to be built
// before the listing starts.
void print_line_numbers(ByteView file, uint64_t first, uint64_t count, const char* place,
                        const CoffSymbolTable* symbols) {
  out_text("Line Numbers\n");
  // The count comes from the file, so the loop runs over the records that really fit; the
  // shortfall is reported after them.
  uint64_t fit = records_that_fit(file, first, count, IMAGE_LINENUMBER::kSize);
  char name[64];
  for (uint64_t i = 0; i < fit; ++i) {
    const IMAGE_LINENUMBER l = decode_line_number(file, first + i * IMAGE_LINENUMBER::kSize);
    // A line number of 0 marks the start of a function, and the same 32-bit field then holds a
    // symbol index instead of an address.
    if (l.Linenumber != 0) {
      out_message(" Addr: %05X  Line: %04u\n", l.Type, l.Linenumber);
    } else {
      symbol_name_at(symbols, l.Type, name, sizeof name);
      out_message("SymIndex: %X (%s)\n", l.Type, name);
    }
  }
  if (fit < count) warn_table_cut("Line numbers", place, fit, count);
}

void print_object_lines(ByteView object, const IMAGE_FILE_HEADER& fh, const char* place,
                        const CoffSymbolTable* symbols) {
  bool past_end = sections_past_end(object, IMAGE_FILE_HEADER::kSize, fh.NumberOfSections);
  for (uint32_t i = 0; i < fh.NumberOfSections; ++i) {
    IMAGE_SECTION_HEADER s =
        decode_section_header(object, IMAGE_FILE_HEADER::kSize + uint64_t{i} * IMAGE_SECTION_HEADER::kSize);
    // A blank header ends the listing only when the section table overruns the file; in a table
    // that fits, a blank header is passed over like other sections without line numbers.
    if (past_end && section_name_virtual_null(s)) {
      out_message("WARNING: Section %02X Aborting as Name, Virtual,... BLANK!\n", i + 1);
      return;
    }
    if (s.NumberOfLinenumbers == 0) continue;
    print_line_numbers(object, s.PointerToLinenumbers, s.NumberOfLinenumbers, place, symbols);
    out_text("\n");
  }
}
