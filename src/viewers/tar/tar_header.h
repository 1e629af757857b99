// The 512-byte header block: the fields of every dialect, decoded in the
// order the block holds them, the typeflag, the header status and dialect
// names, the checksum test and the rule that names a block's dialect.
#pragma once

#include <cstdint>
#include <string>

#include "kit/byteview.h"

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
  ByteView linkname;            // 100
  ByteView magic;               // 6: "ustar" and NUL in ustar, POSIX and star headers
  ByteView version;             // 2: old GNU's magic and version read "ustar  " and NUL
  ByteView uname, gname;        // 32 each
  ByteView devmajor, devminor;  // 8 each, not read
  ByteView prefix;              // 155: ustar and POSIX, the leading part of the name
};

// Old GNU use of bytes 345 to 511.
struct OldGnuFields {
  ByteView atime, ctime;   // 12 each, not used by the listing
  ByteView offset;         // 12: where a continued file ('M') goes on
  ByteView longnames;      // 4, not read
  ByteView sparse;         // 4 map entries
  uint8_t isextended = 0;  // nonzero: extension blocks follow
  ByteView realsize;       // 12
};

// star use of bytes 345 to 511.
struct StarFields {
  ByteView prefix;        // 131
  ByteView atime, ctime;  // 12 each
};

// A star sparse header ('S') uses the same bytes for its map.
struct StarSparseFields {
  uint8_t prefix_first = 0;  // the first byte of the prefix
  uint8_t isextended = 0;
  ByteView sparse;  // 4 map entries
};

// A sparse extension block (old GNU and star).
struct SparseExtension {
  ByteView entries;        // 21 map entries
  uint8_t isextended = 0;  // nonzero: another extension block follows
};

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

// Bytes 345 to 511 are read in each dialect's own way.
constexpr uint64_t kDialectArea = 345;

// The decoders: each reads its fields in the order the block holds them.
inline TarFields tar_fields(ByteView block) {
  ByteReader r(block);
  TarFields f;
  f.name = r.bytes(100);
  f.mode = r.bytes(8);
  f.uid = r.bytes(8);
  f.gid = r.bytes(8);
  f.size = r.bytes(12);
  f.mtime = r.bytes(12);
  f.chksum = r.bytes(8);
  f.typeflag = r.u8();
  f.linkname = r.bytes(100);
  f.magic = r.bytes(6);
  f.version = r.bytes(2);
  f.uname = r.bytes(32);
  f.gname = r.bytes(32);
  f.devmajor = r.bytes(8);
  f.devminor = r.bytes(8);
  f.prefix = r.bytes(155);
  return f;
}

inline OldGnuFields oldgnu_fields(ByteView block) {
  ByteReader r(block, kDialectArea);
  OldGnuFields f;
  f.atime = r.bytes(12);
  f.ctime = r.bytes(12);
  f.offset = r.bytes(12);
  f.longnames = r.bytes(4);
  r.skip(1);
  f.sparse = r.bytes(kHeaderEntries * 2 * kTarNumLen);
  f.isextended = r.u8();
  f.realsize = r.bytes(12);
  return f;
}

inline StarFields star_fields(ByteView block) {
  ByteReader r(block, kDialectArea);
  StarFields f;
  f.prefix = r.bytes(131);
  f.atime = r.bytes(12);
  f.ctime = r.bytes(12);
  return f;
}

inline StarSparseFields star_sparse_fields(ByteView block) {
  ByteReader r(block, kDialectArea);
  StarSparseFields f;
  f.prefix_first = r.u8();
  r.skip(9);
  f.isextended = r.u8();
  f.sparse = r.bytes(kHeaderEntries * 2 * kTarNumLen);
  return f;
}

inline SparseExtension sparse_extension(ByteView block) {
  ByteReader r(block);
  SparseExtension e;
  e.entries = r.bytes(kExtEntries * 2 * kTarNumLen);
  e.isextended = r.u8();
  return e;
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
// The same for a block whose fields are decoded already.
HeaderStatus tar_header_sum(ByteView block, const TarFields& f);
TarFormat tar_format_of(ByteView block, const TarFields& f, uint64_t ext_length);

// True when the 6 bytes of the magic are "ustar" and a NUL.
bool tar_has_ustar_magic(const TarFields& f);
