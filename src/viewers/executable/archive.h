// COFF archive libraries ("!<arch>\n"): the member walk and the printers of
// the member headers, the two linker members and the long-names member.
#pragma once

#include <cstdint>

#include "kit/byteview.h"

// The walk over every member of the archive that fills `file`.
void print_archive(ByteView file);

// The 60-byte header at `off` of the archive; a name "/N" is looked up in
// `long_names`, the long-names member met so far in the walk (a null view
// before it).
void print_member_header(ByteView file, uint64_t off, ByteView long_names);
void print_first_linker(ByteView member);
void print_second_linker(ByteView member);
void print_long_names(ByteView member);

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
