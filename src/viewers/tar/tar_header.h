// The 512-byte header block: field offsets of every dialect, the typeflag
// letters, the header status and dialect names, the checksum test and the rule
// that names a block's dialect.
#pragma once

#include <cstdint>

#include "driver/byteview.h"

constexpr uint64_t kTarBlock = 512;

// Common part.
constexpr uint64_t kTarName = 0, kTarNameLen = 100;
constexpr uint64_t kTarMode = 100, kTarUid = 108, kTarGid = 116, kTarIdLen = 8;
constexpr uint64_t kTarSize = 124, kTarMtime = 136, kTarNumLen = 12;
constexpr uint64_t kTarChksum = 148, kTarChksumLen = 8;
constexpr uint64_t kTarTypeflag = 156;
constexpr uint64_t kTarLinkname = 157, kTarLinknameLen = 100;
constexpr uint64_t kTarMagic = 257;
constexpr uint64_t kTarUname = 265, kTarGname = 297, kTarOwnerLen = 32;
constexpr uint64_t kTarPrefix = 345, kTarPrefixLen = 155;
// Old GNU.
constexpr uint64_t kGnuOffset = 369;
constexpr uint64_t kGnuSparse = 386, kGnuIsExtended = 482, kGnuRealSize = 483;
// star.
constexpr uint64_t kStarAtime = 476, kStarCtime = 488;
constexpr uint64_t kStarIsExtended = 355, kStarSparse = 356;
// Sparse extension block.
constexpr uint64_t kExtEntries = 21, kExtIsExtended = 504;
constexpr uint64_t kSparseEntry = 24, kHeaderEntries = 4;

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

// A field of a block (the block is always 512 bytes).
inline ByteView tar_field(ByteView block, uint64_t off, uint64_t len) { return block.sub(off, len); }
inline uint8_t tar_typeflag(ByteView block) { return u8(block, kTarTypeflag); }

HeaderStatus tar_header_sum(ByteView block, bool quiet);
TarFormat tar_format_of(ByteView block, uint64_t ext_length);

// True when the 6 bytes of the magic are "ustar" and a NUL.
bool tar_has_ustar_magic(ByteView block);
