// The published records of a tar archive as plain values: the 512-byte header
// block under the field names of the POSIX ustar layout, the old GNU and star
// uses of its last bytes, the sparse map entries and the sparse extension
// block. Each record has one decoder that reads its fields in the order the
// block holds them through one ByteReader over the block's bytes; a field
// keeps the bytes as stored (a copy, so a record outlives the block it came
// from), and a block that is not there decodes with every byte zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kit/byteview.h"

constexpr uint64_t kTarBlock = 512;
// A numeric field of 12 bytes (size, times, the halves of a sparse map entry).
constexpr uint64_t kTarNumLen = 12;
// Sparse map entries: 4 in a header, 21 in an extension block.
constexpr size_t kHeaderEntries = 4, kExtEntries = 21;
// Bytes 345 to 511 are read in each dialect's own way.
constexpr uint64_t kDialectArea = 345;

// A field of N bytes as stored; it reads as a view of its bytes.
template <size_t N>
struct TarBytes {
  uint8_t bytes[N] = {};
  ByteView view() const { return ByteView(bytes, N); }
  operator ByteView() const { return view(); }
};

template <size_t N>
void take_field(ByteReader& r, TarBytes<N>& field) {
  const ByteView v = r.bytes(N);
  if (v.empty())
    std::memset(field.bytes, 0, N);
  else
    std::memcpy(field.bytes, v.ptr, N);
}

// A header block: bytes 0 to 499 of every dialect. `offset` is where the
// block lies in the file.
struct posix_header {
  static constexpr uint64_t kSize = kTarBlock;
  uint64_t offset = 0;
  TarBytes<100> name;
  TarBytes<8> mode;
  TarBytes<8> uid, gid;
  TarBytes<12> size;
  TarBytes<12> mtime;
  TarBytes<8> chksum;
  uint8_t typeflag = 0;
  TarBytes<100> linkname;
  TarBytes<6> magic;    // "ustar" and NUL in ustar, POSIX and star headers
  TarBytes<2> version;  // old GNU's magic and version read "ustar  " and NUL
  TarBytes<32> uname, gname;
  TarBytes<8> devmajor, devminor;
  TarBytes<155> prefix;  // ustar and POSIX: the leading part of the name
};

// A sparse map entry: where a piece of the real file lies and its length;
// empty when the first byte of numbytes is NUL.
struct sparse {
  TarBytes<12> offset, numbytes;
};

inline void take_entries(ByteReader& r, sparse* entries, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    take_field(r, entries[i].offset);
    take_field(r, entries[i].numbytes);
  }
}

// Old GNU use of bytes 345 to 511 of the header block (their place is the
// header's; `offset` is the field of a continued file, where it goes on).
struct oldgnu_header {
  TarBytes<12> atime, ctime;
  TarBytes<12> offset;
  TarBytes<4> longnames;
  uint8_t unused_pad2 = 0;
  sparse sp[kHeaderEntries];
  uint8_t isextended = 0;  // nonzero: extension blocks follow
  TarBytes<12> realsize;
};

// star use of bytes 345 to 511.
struct star_header {
  TarBytes<131> prefix;
  TarBytes<12> atime, ctime;
};

// A star sparse header ('S') uses the same bytes for its map.
struct star_in_header {
  uint8_t prefix = 0;  // the first byte of the prefix
  uint8_t isextended = 0;
  sparse sp[kHeaderEntries];
};

// A sparse extension block (old GNU and star), at `offset` in the file.
struct sparse_header {
  static constexpr uint64_t kSize = kTarBlock;
  uint64_t offset = 0;
  sparse sp[kExtEntries];
  uint8_t isextended = 0;  // nonzero: another extension block follows
};

// The decoders. The header block is decoded in place as well, since the walk
// decodes one for every member.
inline void decode_posix_header(ByteView block, uint64_t offset, posix_header& h) {
  ByteReader r(block);
  h.offset = offset;
  take_field(r, h.name);
  take_field(r, h.mode);
  take_field(r, h.uid);
  take_field(r, h.gid);
  take_field(r, h.size);
  take_field(r, h.mtime);
  take_field(r, h.chksum);
  h.typeflag = r.u8();
  take_field(r, h.linkname);
  take_field(r, h.magic);
  take_field(r, h.version);
  take_field(r, h.uname);
  take_field(r, h.gname);
  take_field(r, h.devmajor);
  take_field(r, h.devminor);
  take_field(r, h.prefix);
}

inline posix_header read_posix_header(ByteView block, uint64_t offset = 0) {
  posix_header h;
  decode_posix_header(block, offset, h);
  return h;
}

inline oldgnu_header read_oldgnu_header(ByteView block) {
  ByteReader r(block, kDialectArea);
  oldgnu_header h;
  take_field(r, h.atime);
  take_field(r, h.ctime);
  take_field(r, h.offset);
  take_field(r, h.longnames);
  h.unused_pad2 = r.u8();
  take_entries(r, h.sp, kHeaderEntries);
  h.isextended = r.u8();
  take_field(r, h.realsize);
  return h;
}

inline star_header read_star_header(ByteView block) {
  ByteReader r(block, kDialectArea);
  star_header h;
  take_field(r, h.prefix);
  take_field(r, h.atime);
  take_field(r, h.ctime);
  return h;
}

inline star_in_header read_star_in_header(ByteView block) {
  ByteReader r(block, kDialectArea);
  star_in_header h;
  h.prefix = r.u8();
  r.skip(9);
  h.isextended = r.u8();
  take_entries(r, h.sp, kHeaderEntries);
  return h;
}

inline sparse_header read_sparse_header(ByteView block, uint64_t offset = 0) {
  ByteReader r(block);
  sparse_header h;
  h.offset = offset;
  take_entries(r, h.sp, kExtEntries);
  h.isextended = r.u8();
  return h;
}
