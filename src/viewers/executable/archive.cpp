// The member walk of COFF archive libraries and the header of each member.
#include "viewers/executable/archive.h"

#include <cinttypes>
#include <cstring>

#include "kit/output.h"
#include "kit/text_scan.h"
#include "viewers/executable/image_dump.h"
#include "viewers/executable/image_tables.h"
#include "viewers/executable/image_util.h"

namespace {

constexpr char kArchiveSignature[] = "!<arch>\n";
constexpr uint64_t kFirstMember = 8;

// IMAGE_ARCHIVE_MEMBER_HEADER: text fields padded with blanks.
constexpr uint64_t kHeaderSize = 60;
constexpr uint64_t kNameAt = 0, kNameLen = 16;
constexpr uint64_t kDateAt = 16, kDateLen = 12;
constexpr uint64_t kUserAt = 28, kUserLen = 6;
constexpr uint64_t kGroupAt = 34, kGroupLen = 6;
constexpr uint64_t kModeAt = 40, kModeLen = 8;
constexpr uint64_t kSizeAt = 48, kSizeLen = 10;
constexpr uint64_t kEndAt = 58;
constexpr char kLinkerName[] = "/               ";
constexpr char kLongNamesName[] = "//              ";

// One text field as a NUL-terminated copy (the "%.16s" of the field).
struct Field {
  char text[17] = {};
};
Field field(ByteView file, uint64_t off, uint64_t len) {
  Field f;
  copy_bytes(file, off, f.text, len);
  return f;
}

// The leading decimal digits of [off, off + len), as far as they go; capped
// so that no run of digits overflows.
uint64_t leading_decimal(ByteView file, uint64_t off, uint64_t len) {
  uint64_t value = 0;
  for (uint64_t i = 0; i < len && is_decimal_digit(u8(file, off + i)); ++i)
    value = value < UINT32_MAX ? value * 10 + (u8(file, off + i) - '0') : value;
  return value;
}

// The date's seconds as a time stamp: the value of its digits, negative when
// it begins with a minus sign, as a 32-bit stamp.
uint32_t date_stamp(ByteView file, uint64_t off) {
  bool minus = u8(file, off) == '-';
  uint64_t value = leading_decimal(file, off + minus, kDateLen - minus);
  if (value > UINT32_MAX) value = UINT32_MAX;
  return minus ? static_cast<uint32_t>(0 - value) : static_cast<uint32_t>(value);
}

// The Size field: decimal digits padded with blanks, nothing else.
bool member_size(ByteView file, uint64_t header, uint64_t* size) {
  uint64_t off = header + kSizeAt, i = 0;
  for (; i < kSizeLen && is_decimal_digit(u8(file, off + i)); ++i) {
  }
  if (i == 0) return false;
  for (uint64_t k = i; k < kSizeLen; ++k)
    if (u8(file, off + k) != ' ') return false;
  *size = leading_decimal(file, off, i);
  return true;
}

bool header_fits(ByteView file, uint64_t off) {
  return file.has(off, kHeaderSize) && u8(file, off + kEndAt) == '`' && u8(file, off + kEndAt + 1) == '\n';
}

bool named(ByteView file, uint64_t header, const char* name) {
  return std::memcmp(file.ptr + header + kNameAt, name, kNameLen) == 0;
}

void print_name_reference(ByteView file, uint64_t off, ByteView long_names) {
  if (!is_decimal_digit(u8(file, off + 1))) {
    out_text("  (no name, and no offset!)");
    return;
  }
  uint64_t at = leading_decimal(file, off + 1, kNameLen - 1);
  if (long_names.ptr == nullptr) {
    out_message("  (Offset %" PRIu64 " into PszLongnames(0))", at);
  } else if (at >= long_names.size) {
    out_message("  (Offset %" PRIu64 " past the end of the long names)", at);
  } else {
    // A reference reads no further than the longest name printed, so many
    // members naming one long unterminated name cost no more than their lines.
    LongName n = long_name_at(long_names, at, kMaxNameLength);
    out_message("  (%.*s)", static_cast<int>(n.len), n.ptr);
  }
}

}  // namespace

void print_member_header(ByteView file, uint64_t off, ByteView long_names) {
  out_message("Archive Member Header (%08" PRIX64 "):\n", off);
  out_message("  Name:     %s", field(file, off + kNameAt, kNameLen).text);
  if (u8(file, off + kNameAt) == '/') print_name_reference(file, off + kNameAt, long_names);
  out_text("\n");
  out_message("  Date:     %s %s", field(file, off + kDateAt, kDateLen).text,
              stamp_text(date_stamp(file, off + kDateAt)));
  out_message("  UserID:   %s\n", field(file, off + kUserAt, kUserLen).text);
  out_message("  GroupID:  %s\n", field(file, off + kGroupAt, kGroupLen).text);
  out_message("  Mode:     %s\n", field(file, off + kModeAt, kModeLen).text);
  out_message("  Size:     %s\n", field(file, off + kSizeAt, kSizeLen).text);
}

void print_archive(ByteView file) {
  if (!file.has(0, kFirstMember) || std::memcmp(file.ptr, kArchiveSignature, kFirstMember) != 0) {
    out_text("Not a valid .LIB file - signature not found\n");
    return;
  }
  ByteView long_names;
  uint64_t linkers = 0;
  // Every step moves at least one header forward, so the walk ends.
  for (uint64_t at = kFirstMember; header_fits(file, at);) {
    print_member_header(file, at, long_names);
    out_text("\n");
    uint64_t size = 0;
    if (!member_size(file, at, &size)) {
      out_message("WARNING: Member size [%s] is not a decimal number; walk ended!\n",
                  field(file, at + kSizeAt, kSizeLen).text);
      return;
    }
    ByteView data = file.from(at + kHeaderSize);
    if (data.size < size)
      warn_table_cut("Member data", "file", data.size, size);
    else
      data = data.sub(0, size);
    if (named(file, at, kLinkerName)) {
      // The first is the big-endian table, the second the one of the
      // Microsoft format; any later one prints nothing.
      if (++linkers <= 2) {
        linkers == 1 ? print_first_linker(data) : print_second_linker(data);
        out_text("\n");
      }
    } else if (named(file, at, kLongNamesName)) {
      print_long_names(data);
      out_text("\n");
      long_names = data;
    } else {
      image_object_dump(data);
    }
    at += kHeaderSize + size + (size & 1);
  }
}

void image_archive_hook(ByteView archive) { print_archive(archive); }
