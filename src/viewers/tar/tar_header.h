// The 512-byte header block: the typeflag, the header status and dialect
// names, the checksum test and the rule that names a block's dialect.
#pragma once

#include <cstdint>
#include <string>

#include "kit/byteview.h"
#include "viewers/tar/tar_records.h"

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

inline uint8_t tar_typeflag(ByteView block) { return u8(block, 156); }

// The text of a field: its bytes up to the first NUL or the end of the field.
inline std::string tar_text(ByteView field) {
  if (field.empty()) return std::string();
  return std::string(reinterpret_cast<const char*>(field.ptr), text_length(field, 0, field.size));
}

HeaderStatus tar_header_sum(ByteView block, bool quiet);
TarFormat tar_format_of(ByteView block, uint64_t ext_length);
// The same for a block whose fields are decoded already.
HeaderStatus tar_header_sum(ByteView block, const posix_header& f);
TarFormat tar_format_of(ByteView block, const posix_header& f, uint64_t ext_length);

// True when the 6 bytes of the magic are "ustar" and a NUL.
bool tar_has_ustar_magic(const posix_header& f);
