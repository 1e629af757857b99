// The symbol listing: one line per symbol, auxiliary records folded into the
// line of their symbol.
#include <cstdio>

#include "kit/output.h"
#include "viewers/executable/coff_symbols.h"
#include "viewers/executable/image_tables.h"

namespace {

// "DEBUG", "ABS", "UNDEF" or the 16-bit number in hex.
const char* section_number_text(int16_t number, char (&buf)[10]) {
  switch (number) {
    case -2: return "DEBUG";
    case -1: return "ABS";
    case 0: return "UNDEF";
    default: std::snprintf(buf, sizeof buf, "%X", static_cast<uint16_t>(number)); return buf;
  }
}

}  // namespace

void print_symbol_table(const CoffSymbolTable& table, const char* place) {
  out_message("Symbol Table - %X entries  (* = auxillary symbol)\n", table.count());
  out_text("Indx Sectn Value    Type  Storage  Name\n---- ----- -------- ----- -------  --------\n");
  char number[10];
  char aux[1024];
  for (std::optional<CoffSymbol> s = table.next_symbol(std::nullopt); s; s = table.next_symbol(s)) {
    const IMAGE_SYMBOL& r = s->record();
    FileText name = s->name();
    out_message("%04X %5s %08X  %s %-8s %.*s\n", s->index(), section_number_text(r.SectionNumber, number), r.Value,
                s->type_text(), s->storage_class_name(), name.len, name.ptr);
    if (s->aux_text(aux, sizeof aux)) out_message("     * %s\n", aux);
  }
  if (table.cut()) warn_table_cut("Symbol table", place, table.records(), table.count());
}
