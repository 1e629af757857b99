// The 512-byte header block: the fields of every dialect, decoded in the
// order the block holds them, the typeflag, the header status and dialect
// names, the checksum test and the rule that names a block's dialect.
#pragma once

#include <cstdint>
#include <string>

#include "driver/byteview.h"

constexpr uint64_t kTarBlock = 512;
// A numeric field of 12 bytes (size, times, the halves of a sparse map entry).
constexpr uint64_t kTarNumLen = 12;
// Sparse map entries: 4 in a header, 21 in an extension block.
constexpr uint64_t kHeaderEntries = 4, kExtEntries = 21;

// The common part of a header of every dialect, bytes 0 to 499. Each field is
// a view of its bytes; a text field reads up to its first NUL.
struct TarFields {
  ByteView name;      // 100
  ByteView mode;      // 8
  ByteView uid, gid;  // 8 each
  ByteView size;      // 12
  ByteView mtime;     // 12
  ByteView chksum;    // 8
  uint8_t typeflag = 0;
  ByteView linkname;  // 100
  ByteView magic;     // 6: "ustar" and NUL in ustar, POSIX and star headers
  ByteView version;   // 2: old GNU's magic and version read "ustar  " and NUL
  ByteView uname, gname;        // 32 each
  ByteView devmajor, devminor;  // 8 each, not read
  ByteView prefix;    // 155: ustar and POSIX, the leading part of the name
};
TarFields tar_fields(ByteView block);

// Old GNU use of bytes 345 to 511.
struct OldGnuFields {
  ByteView atime, ctime;  // 12 each, not used by the listing
  ByteView offset;        // 12: where a continued file ('M') goes on
  ByteView longnames;     // 4, not read
  ByteView sparse;        // 4 map entries
  uint8_t isextended = 0;  // nonzero: extension blocks follow
  ByteView realsize;      // 12
};
OldGnuFields oldgnu_fields(ByteView block);

// star use of bytes 345 to 511.
struct StarFields {
  ByteView prefix;        // 131
  ByteView atime, ctime;  // 12 each
};
StarFields star_fields(ByteView block);

// A star sparse header ('S') uses the same bytes for its map.
struct StarSparseFields {
  uint8_t prefix_first = 0;  // the first byte of the prefix
  uint8_t isextended = 0;
  ByteView sparse;           // 4 map entries
};
StarSparseFields star_sparse_fields(ByteView block);

// A sparse extension block (old GNU and star).
struct SparseExtension {
  ByteView entries;          // 21 map entries
  uint8_t isextended = 0;    // nonzero: another extension block follows
};
SparseExtension sparse_extension(ByteView block);

// A map entry, read from a run of entries: offset, then numbytes; the entry is
// empty when the first byte of numbytes is NUL.
struct SparseField {
  ByteView offset, numbytes;
};
inline SparseField next_sparse_field(ByteReader& r) {
  SparseField f;
  f.offset = r.bytes(kTarNumLen);
  f.numbytes = r.bytes(kTarNumLen);
  return f;
}

enum TarFormat {
  FMT_DEFAULT = 0,
  FMT_V7 = 1,
  FMT_OLDGNU = 2,
  FMT_USTAR = 3,
  FMT_POSIX = 4,
  FMT_STAR = 5,
  FMT_GNU = 6,
};

enum HeaderStatus {
  HEADER_STILL_UNREAD = 0,
  HEADER_SUCCESS = 1,
  HEADER_SUCCESS_EXTENDED = 2,
  HEADER_ZERO_BLOCK = 3,
  HEADER_END_OF_FILE = 4,
  HEADER_FAILURE = 5,
};

const char* tar_format_name(int format);
const char* header_status_name(int status);

inline uint8_t tar_typeflag(ByteView block) { return tar_fields(block).typeflag; }

// The text of a field: its bytes up to the first NUL or the end of the field.
inline std::string tar_text(ByteView field) {
  if (field.empty()) return std::string();
  return std::string(reinterpret_cast<const char*>(field.ptr), text_length(field, 0, field.size));
}

HeaderStatus tar_header_sum(ByteView block, bool quiet);
TarFormat tar_format_of(ByteView block, uint64_t ext_length);

// True when the 6 bytes of the magic are "ustar" and a NUL.
bool tar_has_ustar_magic(ByteView block);
