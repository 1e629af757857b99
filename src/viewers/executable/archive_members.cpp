// The special members of an archive: the two linker members (the symbol
// index of the library) and the long-names member. Every offset and count is
// checked against the member, and a listing whose table does not fit ends at
// the member's end with a warning.
#include <cinttypes>
#include <cstring>

#include "kit/output.h"
#include "viewers/executable/archive.h"
#include "viewers/executable/image_tables.h"
#include "viewers/executable/image_util.h"

namespace {

// A NUL-terminated name of a linker member, cut at the member's end.
struct NameCursor {
  ByteView member;
  uint64_t at;
  // False when no name begins inside the member any more.
  bool next(FileText* name) {
    if (at >= member.size) return false;
    uint64_t len = text_length(member, at, member.size);
    *name = FileText{reinterpret_cast<const char*>(member.ptr + at),
                     static_cast<int>(len < kMaxNameLength ? len : kMaxNameLength)};
    at += len + 1;
    return true;
  }
};

void print_symbol_heading() { out_text("  MbrOffs   Name\n  --------  ----\n"); }

}  // namespace

LongName long_name_at(ByteView names, uint64_t off, uint64_t max) {
  LongName n;
  if (off >= names.size) return n;
  n.ptr = reinterpret_cast<const char*>(names.ptr + off);
  uint64_t stop = max < names.size - off ? off + max : names.size;
  uint64_t i = off;
  for (; i < stop; ++i) {
    uint8_t c = names.ptr[i];
    // A bare line feed ends a name too: it is the padding that GNU ar puts
    // after the last "/\n".
    if (c == 0 || c == '\n') {
      n.end = i + 1;
      break;
    }
    if (c == '/' && i + 1 < names.size && names.ptr[i + 1] == '\n') {
      n.end = i + 2;
      break;
    }
  }
  n.len = i - off;
  if (i == stop) n.end = stop;
  return n;
}

void print_first_linker(ByteView member) {
  // A big-endian symbol count, that many big-endian member offsets, then the
  // names.
  uint32_t count = be32(member, 0);
  out_text("First Linker Member:\n");
  out_message("  Symbols:         %08X\n", count);
  print_symbol_heading();
  uint64_t offsets = records_that_fit(member, 4, count, 4);
  NameCursor names{member, 4 + uint64_t{count} * 4};
  uint64_t i = 0;
  for (FileText name; i < offsets && names.next(&name); ++i)
    out_message("  %08X  %.*s\n", be32(member, 4 + i * 4), name.len, name.ptr);
  if (i < count) warn_table_cut("First linker member", "member", i, count);
}

void print_second_linker(ByteView member) {
  // A member count and the members' offsets, a symbol count and one 16-bit
  // index (from 1) per symbol into the offsets, then the names; all
  // little-endian.
  uint32_t members = le32(member, 0);
  uint64_t fit_members = records_that_fit(member, 4, members, 4);
  uint64_t count_at = 4 + uint64_t{members} * 4;
  uint32_t count = le32(member, count_at);
  out_text("Second Linker Member:\n");
  out_message("  Archive Members: %08X\n", members);
  out_message("  Symbols:         %08X\n", count);
  print_symbol_heading();
  if (fit_members < members) {
    warn_table_cut("Second linker member", "member", fit_members, members);
    return;
  }
  uint64_t indexes = count_at + 4;
  uint64_t fit_indexes = records_that_fit(member, indexes, count, 2);
  NameCursor names{member, indexes + uint64_t{count} * 2};
  uint64_t i = 0;
  for (FileText name; i < fit_indexes && names.next(&name); ++i) {
    uint16_t index = le16(member, indexes + i * 2);
    if (index == 0 || index > members)
      out_message("  ????????  %.*s\n", name.len, name.ptr);
    else
      out_message("  %08X  %.*s\n", le32(member, 4 + (uint64_t{index} - 1) * 4), name.len, name.ptr);
  }
  if (i < count) warn_table_cut("Second linker member", "member", i, count);
}

void print_long_names(ByteView member) {
  out_text("Longnames:\n");
  for (uint64_t at = 0; at < member.size;) {
    LongName n = long_name_at(member, at);
    int len = n.len < kMaxNameLength ? static_cast<int>(n.len) : static_cast<int>(kMaxNameLength);
    out_message("  %05" PRIu64 ": %.*s\n", at, len, n.ptr);
    at = n.end;
  }
}
