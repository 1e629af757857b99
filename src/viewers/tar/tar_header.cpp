// The checksum test, the dialect of a header and the names of both.
#include "viewers/tar/tar_header.h"

#include <cstring>

#include "driver/names.h"
#include "driver/text_scan.h"
#include "viewers/tar/tar_number.h"

namespace {

// Searched in order: the first row with the value wins, so 4 prints "posix".
constexpr NameRow kFormatNames[] = {
    {FMT_V7, "v7"},     {FMT_OLDGNU, "oldgnu"}, {FMT_USTAR, "ustar"}, {FMT_POSIX, "posix"},
    {FMT_STAR, "star"}, {FMT_GNU, "gnu"},       {FMT_POSIX, "pax"},
};

constexpr NameRow kStatusNames[] = {
    {HEADER_STILL_UNREAD, "HEADER_STILL_UNREAD"}, {HEADER_SUCCESS, "HEADER_SUCCESS"},
    {HEADER_SUCCESS_EXTENDED, "HEADER_SUCCESS_EXTENDED"}, {HEADER_ZERO_BLOCK, "HEADER_ZERO_BLOCK"},
    {HEADER_END_OF_FILE, "HEADER_END_OF_FILE"}, {HEADER_FAILURE, "HEADER_FAILURE"},
};

}  // namespace

// A negative value is no row's: it wraps to a value that no row holds.
const char* tar_format_name(int format) { return name_of(kFormatNames, static_cast<uint32_t>(format), "unknown"); }
const char* header_status_name(int status) {
  return name_of(kStatusNames, static_cast<uint32_t>(status), "HEADER_UNCASED");
}

HeaderStatus tar_header_sum(ByteView block, bool /*quiet*/) {
  if (!block.has(0, kTarBlock)) return HEADER_FAILURE;
  int64_t unsigned_sum = 0, signed_sum = 0;
  for (uint64_t i = 0; i < kTarBlock; ++i) {
    unsigned_sum += block.ptr[i];
    signed_sum += static_cast<int8_t>(block.ptr[i]);
  }
  if (unsigned_sum == 0) return HEADER_ZERO_BLOCK;
  for (uint64_t i = kTarChksum; i < kTarChksum + kTarChksumLen; ++i) {
    unsigned_sum -= block.ptr[i];
    signed_sum -= static_cast<int8_t>(block.ptr[i]);
  }
  // The checksum field itself counts as eight blanks.
  const int64_t recorded =
      tar_number(tar_field(block, kTarChksum, kTarChksumLen), nullptr, 0, 2147483647, true, true);
  if (recorded == -1) return HEADER_FAILURE;
  if (recorded == unsigned_sum + 256 || recorded == signed_sum + 256) return HEADER_SUCCESS;
  return HEADER_FAILURE;
}

bool tar_has_ustar_magic(ByteView block) {
  const uint8_t* m = block.at(kTarMagic, 6);
  return m != nullptr && std::memcmp(m, "ustar\0", 6) == 0;
}

TarFormat tar_format_of(ByteView block, uint64_t ext_length) {
  if (tar_has_ustar_magic(block)) {
    if (u8(block, 475) == 0 && is_octal_digit(u8(block, 476)) && u8(block, 487) == ' ' &&
        is_octal_digit(u8(block, 488)) && u8(block, 499) == ' ')
      return FMT_STAR;
    return ext_length != 0 ? FMT_POSIX : FMT_USTAR;
  }
  const uint8_t* m = block.at(kTarMagic, 8);
  if (m != nullptr && std::memcmp(m, "ustar  \0", 8) == 0) return FMT_OLDGNU;
  return FMT_V7;
}
