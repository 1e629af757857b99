// The special members of an archive: the two linker members (the symbol
// index of the library) and the long-names member. Every offset and count is
// checked against the member, and a listing whose table does not fit ends at
// the member's end with a warning.
#include <cinttypes>

#include "kit/output.h"
#include "viewers/executable/archive.h"
#include "viewers/executable/image_tables.h"

namespace {

void print_symbol_heading() { out_text("  MbrOffs   Name\n  --------  ----\n"); }

void print_linker_symbol(const LinkerSymbol& s) {
  const int len = static_cast<int>(s.Name.size);
  const char* name = s.Name.ptr ? reinterpret_cast<const char*>(s.Name.ptr) : "";
  if (s.known)
    out_message("  %08X  %.*s\n", s.MemberOffset, len, name);
  else
    out_message("  ????????  %.*s\n", len, name);
}

}  // namespace

void print_first_linker(ByteView member) {
  const FIRST_LINKER_MEMBER h = decode_first_linker(member);
  out_text("First Linker Member:\n");
  out_message("  Symbols:         %08X\n", h.NumberOfSymbols);
  print_symbol_heading();
  uint64_t listed = walk_first_linker(member, h, print_linker_symbol);
  if (listed < h.NumberOfSymbols) warn_table_cut("First linker member", "member", listed, h.NumberOfSymbols);
}

void print_second_linker(ByteView member) {
  const SECOND_LINKER_MEMBER h = decode_second_linker(member);
  out_text("Second Linker Member:\n");
  out_message("  Archive Members: %08X\n", h.NumberOfMembers);
  out_message("  Symbols:         %08X\n", h.NumberOfSymbols);
  print_symbol_heading();
  if (!h.members_fit) {
    warn_table_cut("Second linker member", "member", records_that_fit(member, 4, h.NumberOfMembers, 4),
                   h.NumberOfMembers);
    return;
  }
  uint64_t listed = walk_second_linker(member, h, print_linker_symbol);
  if (listed < h.NumberOfSymbols) warn_table_cut("Second linker member", "member", listed, h.NumberOfSymbols);
}

void print_long_names(ByteView member) {
  out_text("Longnames:\n");
  walk_long_names(member, [](const LongNameEntry& e) {
    const char* name = e.Name.ptr ? reinterpret_cast<const char*>(e.Name.ptr) : "";
    out_message("  %05" PRIu64 ": %.*s\n", e.offset, static_cast<int>(e.Name.size), name);
  });
}
