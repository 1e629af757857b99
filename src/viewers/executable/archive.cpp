// The member walk of COFF archive libraries and the header of each member.
#include "viewers/executable/archive.h"

#include <cinttypes>
#include <cstring>

#include "kit/json.h"
#include "kit/output.h"
#include "kit/text_scan.h"
#include "viewers/executable/coff_json.h"
#include "viewers/executable/image_dump.h"
#include "viewers/executable/image_tables.h"
#include "viewers/executable/image_util.h"

namespace {

// The array also holds a closing NUL, but archive_signature compares only kFirstArchiveMember (8)
// bytes, so the NUL never has to match.
constexpr char kArchiveSignature[] = "!<arch>\n";
// The blanks belong to the match: all 16 bytes of a Name field are compared, so "/15" padded with
// blanks is not taken for a linker member.
constexpr char kLinkerName[] = "/               ";
constexpr char kLongNamesName[] = "//              ";

// The leading decimal digits of a field, as far as they go; capped so that
// no run of digits overflows.
uint64_t leading_decimal(ByteView field) {
  // Once the value has reached UINT32_MAX, further digits leave it alone. The largest result is
  // 4294967294 followed by a 9, that is 42949672949, far below the 64-bit limit. The ten digits of
  // a Size field stay exact, since the first nine cannot reach the cap.
  uint64_t value = 0;
  for (uint64_t i = 0; i < field.size && is_decimal_digit(field.ptr[i]); ++i)
    value = value < UINT32_MAX ? value * 10 + (field.ptr[i] - '0') : value;
  return value;
}

// The Size field: decimal digits padded with blanks, nothing else.
bool member_size(const IMAGE_ARCHIVE_MEMBER_HEADER& h, uint64_t* size) {
  const ByteView field = field_bytes(h.Size, 10);
  uint64_t i = 0;
  for (; i < field.size && is_decimal_digit(field.ptr[i]); ++i) {
  }
  // An empty field, or one that starts with a blank, has no leading digit and is refused.
  if (i == 0) return false;
  // Only blanks may follow the digits: "12  " gives 12, while "12 4" and "12a" are refused and
  // leave *size untouched.
  for (uint64_t k = i; k < field.size; ++k)
    if (field.ptr[k] != ' ') return false;
  *size = leading_decimal(field.sub(0, i));
  return true;
}

// Adds to the line that print_member_header has begun with the raw name, so none of these texts
// ends the line.
void print_name_reference(const IMAGE_ARCHIVE_MEMBER_HEADER& h, ByteView long_names) {
  const MemberName n = member_name_reference(h, long_names);
  switch (n.kind) {
    case NameReference::kNone: break;
    case NameReference::kNoOffset: out_text("  (no name, and no offset!)"); break;
    case NameReference::kUnresolved: out_message("  (Offset %" PRIu64 " into PszLongnames(0))", n.at); break;
    case NameReference::kPastEnd: out_message("  (Offset %" PRIu64 " past the end of the long names)", n.at); break;
    case NameReference::kResolved:
      out_message("  (%.*s)", static_cast<int>(n.name.size), reinterpret_cast<const char*>(n.name.ptr));
      break;
  }
}

}  // namespace

bool archive_signature(ByteView file) { return bytes_equal(file, 0, kArchiveSignature, kFirstArchiveMember); }

ArchiveMember archive_member_at(ByteView file, uint64_t at, uint64_t linkers, ByteView long_names) {
  ArchiveMember m;
  m.header = decode_member_header(file, at);
  // A header without its end marker is treated like one that does not fit, which makes
  // walk_archive stop before it.
  if (m.header.inside && std::memcmp(m.header.EndHeader, "`\n", 2) != 0) m.header.inside = false;
  if (!m.header.inside) return m;
  m.long_names = long_names;
  if (std::memcmp(m.header.Name, kLinkerName, 16) == 0)
    m.kind = linkers == 0   ? MemberKind::kFirstLinker
             : linkers == 1 ? MemberKind::kSecondLinker
                            : MemberKind::kLaterLinker;
  else if (std::memcmp(m.header.Name, kLongNamesName, 16) == 0)
    m.kind = MemberKind::kLongNames;
  // When the field is refused m.size stays 0, and m.data then runs to the end of the file;
  // walk_archive visits such a member and goes no further.
  m.size_ok = member_size(m.header, &m.size);
  m.data_offset = at + IMAGE_ARCHIVE_MEMBER_HEADER::kSize;
  m.data = file.from(m.data_offset);
  if (m.size_ok && m.data.size >= m.size) m.data = m.data.sub(0, m.size);
  // Members start on even offsets, so an odd size is followed by one pad byte. With the header at
  // 8 and a size of 5, the data starts at 68 and the next header at 68 + 5 + 1 = 74. The stated
  // size counts here, not the cut data, so a member that overruns the file also ends the walk.
  m.next = m.data_offset + m.size + (m.size & 1);
  return m;
}

MemberName member_name_reference(const IMAGE_ARCHIVE_MEMBER_HEADER& h, ByteView long_names) {
  MemberName n;
  if (h.Name[0] != '/') return n;
  // The plain "/" and "//" names of the special members end up here too, as a blank or a slash
  // follows the first slash.
  if (!is_decimal_digit(h.Name[1])) {
    n.kind = NameReference::kNoOffset;
    return n;
  }
  n.at = leading_decimal(field_bytes(h.Name + 1, 15));
  // A null view means that the walk has met no long-names member yet, so N can be reported but not
  // looked up.
  if (long_names.ptr == nullptr) {
    n.kind = NameReference::kUnresolved;
  } else if (n.at >= long_names.size) {
    n.kind = NameReference::kPastEnd;
  } else {
    // A reference reads no further than the longest name printed, so many
    // members naming one long unterminated name cost no more than their lines.
    LongName l = long_name_at(long_names, n.at, kMaxNameLength);
    n.kind = NameReference::kResolved;
    n.name = ByteView(reinterpret_cast<const uint8_t*>(l.ptr), l.len);
  }
  return n;
}

uint32_t member_date_stamp(const IMAGE_ARCHIVE_MEMBER_HEADER& h) {
  // Skips the sign, so that the digits are read from the 11 bytes left of the field.
  const uint64_t minus = h.Date[0] == '-' ? 1 : 0;
  uint64_t value = leading_decimal(field_bytes(h.Date + minus, 12 - minus));
  if (value > UINT32_MAX) value = UINT32_MAX;
  // A negative date wraps modulo 2^32: "-1" becomes FFFFFFFF.
  return minus != 0 ? static_cast<uint32_t>(0 - value) : static_cast<uint32_t>(value);
}

void print_member_header(const IMAGE_ARCHIVE_MEMBER_HEADER& h, ByteView long_names) {
  out_message("Archive Member Header (%08" PRIX64 "):\n", h.offset);
  out_message("  Name:     %s", h.Name);
  print_name_reference(h, long_names);
  out_text("\n");
  // Unlike its neighbours this format has no newline; the end of the line is left to the text from
  // stamp_text.
  out_message("  Date:     %s %s", h.Date, stamp_text(member_date_stamp(h)));
  out_message("  UserID:   %s\n", h.UserID);
  out_message("  GroupID:  %s\n", h.GroupID);
  out_message("  Mode:     %s\n", h.Mode);
  out_message("  Size:     %s\n", h.Size);
}

void print_archive(ByteView file) {
  if (!archive_signature(file)) {
    out_text("Not a valid .LIB file - signature not found\n");
    return;
  }
  walk_archive(file, [](const ArchiveMember& m) {
    print_member_header(m.header, m.long_names);
    out_text("\n");
    if (!m.size_ok) {
      out_message("WARNING: Member size [%s] is not a decimal number; walk ended!\n", m.header.Size);
      // Returns from this visit only; walk_archive itself sees size_ok false and ends the walk.
      return;
    }
    // A cut member is still printed below, from the bytes that the file holds.
    if (m.data.size < m.size) warn_table_cut("Member data", "file", m.data.size, m.size);
    switch (m.kind) {
      // The first is the big-endian table, the second the one of the
      // Microsoft format; any later one prints nothing.
      case MemberKind::kFirstLinker:
        print_first_linker(m.data);
        out_text("\n");
        break;
      case MemberKind::kSecondLinker:
        print_second_linker(m.data);
        out_text("\n");
        break;
      case MemberKind::kLaterLinker: break;
      case MemberKind::kLongNames:
        print_long_names(m.data);
        out_text("\n");
        break;
      case MemberKind::kObject: image_object_dump(m.data); break;
    }
  });
}

void image_archive_hook(ByteView archive) {
  if (json_mode())
    coff_archive_json(archive);
  else
    print_archive(archive);
}
