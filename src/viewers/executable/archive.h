// COFF archive libraries ("!<arch>\n"): the member walk and the printers of
// the member headers, the two linker members and the long-names member.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "viewers/executable/coff_records.h"

// What a member of the archive is, by its name and its place in the walk: the
// first two "/" members are the linker members, any later one is skipped.
enum class MemberKind { kFirstLinker, kSecondLinker, kLaterLinker, kLongNames, kObject };

// One member of the walk: its header, its data as far as the file holds it,
// and the long-names member met before it (a null view before that one).
struct ArchiveMember {
  IMAGE_ARCHIVE_MEMBER_HEADER header;
  MemberKind kind = MemberKind::kObject;
  bool size_ok = false;  // the Size field is a decimal number
  uint64_t size = 0;     // as the Size field states it
  ByteView data;         // [header end, header end + size), cut at the end of the file
  uint64_t data_offset = 0;
  uint64_t next = 0;  // where the next header would start
  ByteView long_names;
};

// True when the file opens with the archive signature.
bool archive_signature(ByteView file);
// The member whose header is at `at`; header.inside false when no header
// with its end marker lies there. `linkers` counts the "/" members before it.
ArchiveMember archive_member_at(ByteView file, uint64_t at, uint64_t linkers, ByteView long_names);
constexpr uint64_t kFirstArchiveMember = 8;

// Runs visit(const ArchiveMember&) for every member in file order; the walk
// ends after a member whose Size is no decimal number, and before a header
// that does not fit or lacks its end marker. Every step moves at least one
// header forward, so the walk ends.
template <typename Visit>
void walk_archive(ByteView file, Visit&& visit) {
  ByteView long_names;
  uint64_t linkers = 0;
  for (uint64_t at = kFirstArchiveMember;;) {
    const ArchiveMember m = archive_member_at(file, at, linkers, long_names);
    if (!m.header.inside) return;
    visit(m);
    if (!m.size_ok) return;
    if (m.kind == MemberKind::kFirstLinker || m.kind == MemberKind::kSecondLinker || m.kind == MemberKind::kLaterLinker)
      ++linkers;
    if (m.kind == MemberKind::kLongNames) long_names = m.data;
    at = m.next;
  }
}

// The walk over every member of the archive that fills `file`.
void print_archive(ByteView file);

// The member's header; a name "/N" is looked up in `long_names`, the
// long-names member met so far in the walk (a null view before it).
void print_member_header(const IMAGE_ARCHIVE_MEMBER_HEADER& h, ByteView long_names);
void print_first_linker(ByteView member);
void print_second_linker(ByteView member);
void print_long_names(ByteView member);

// The name that a header's "/N" refers to: `kind` tells which of the
// header's texts applies.
enum class NameReference { kNone, kNoOffset, kUnresolved, kPastEnd, kResolved };
struct MemberName {
  NameReference kind = NameReference::kNone;
  uint64_t at = 0;  // N
  ByteView name;    // kResolved: the long name, cut at kMaxNameLength
};
MemberName member_name_reference(const IMAGE_ARCHIVE_MEMBER_HEADER& h, ByteView long_names);
// The stamp of the Date field: its digits, negative after a minus sign.
uint32_t member_date_stamp(const IMAGE_ARCHIVE_MEMBER_HEADER& h);
