// The fields of a header block in each dialect, the checksum test, the
// dialect of a header and the names of both.
#include "viewers/tar/tar_header.h"

#include <cstring>

#include "kit/names.h"
#include "kit/text_scan.h"
#include "viewers/tar/tar_number.h"

namespace {

// Searched in order: the first row with the value wins, so 4 prints "posix".
constexpr NameRow kFormatNames[] = {
    {FMT_V7, "v7"},     {FMT_OLDGNU, "oldgnu"}, {FMT_USTAR, "ustar"}, {FMT_POSIX, "posix"},
    {FMT_STAR, "star"}, {FMT_GNU, "gnu"},       {FMT_POSIX, "pax"},
};

constexpr NameRow kStatusNames[] = {
    {HEADER_STILL_UNREAD, "HEADER_STILL_UNREAD"},         {HEADER_SUCCESS, "HEADER_SUCCESS"},
    {HEADER_SUCCESS_EXTENDED, "HEADER_SUCCESS_EXTENDED"}, {HEADER_ZERO_BLOCK, "HEADER_ZERO_BLOCK"},
    {HEADER_END_OF_FILE, "HEADER_END_OF_FILE"},           {HEADER_FAILURE, "HEADER_FAILURE"},
};

bool same(ByteView field, const char* text, uint64_t len) {
  return field.size == len && std::memcmp(field.ptr, text, len) == 0;
}

}  // namespace

// A negative value is no row's: it wraps to a value that no row holds.
const char* tar_format_name(int format) { return name_of(kFormatNames, static_cast<uint32_t>(format), "unknown"); }
const char* header_status_name(int status) {
  return name_of(kStatusNames, static_cast<uint32_t>(status), "HEADER_UNCASED");
}

HeaderStatus tar_header_sum(ByteView block, bool /*quiet*/) { return tar_header_sum(block, read_posix_header(block)); }

HeaderStatus tar_header_sum(ByteView block, const posix_header& f) {
  if (!block.has(0, kTarBlock)) return HEADER_FAILURE;
  // The sum of the bytes read as unsigned, and the count of those from 0x80
  // on, each of which the signed sum holds 256 less (a block's sum fits 32
  // bits; narrow sums let the loop go many bytes a step).
  uint32_t sum = 0, high = 0;
  for (uint64_t i = 0; i < kTarBlock; ++i) {
    sum += block.ptr[i];
    high += block.ptr[i] >> 7;
  }
  if (sum == 0) return HEADER_ZERO_BLOCK;
  const ByteView chksum = f.chksum;
  for (uint64_t i = 0; i < chksum.size; ++i) {
    sum -= chksum.ptr[i];
    high -= chksum.ptr[i] >> 7;
  }
  const int64_t unsigned_sum = sum;
  const int64_t signed_sum = unsigned_sum - int64_t{256} * high;
  // The checksum field itself counts as eight blanks.
  const int64_t recorded = tar_number(chksum, nullptr, 0, 2147483647, true, true);
  if (recorded == -1) return HEADER_FAILURE;
  if (recorded == unsigned_sum + 256 || recorded == signed_sum + 256) return HEADER_SUCCESS;
  return HEADER_FAILURE;
}

bool tar_has_ustar_magic(const posix_header& f) { return same(f.magic, "ustar\0", 6); }

TarFormat tar_format_of(ByteView block, uint64_t ext_length) {
  return tar_format_of(block, read_posix_header(block), ext_length);
}

TarFormat tar_format_of(ByteView block, const posix_header& f, uint64_t ext_length) {
  if (same(f.magic, "ustar\0", 6)) {
    // star ends its shorter prefix with a NUL and writes both times in octal
    // ending in a blank.
    const star_header s = read_star_header(block);
    if (u8(s.prefix, 130) == 0 && is_octal_digit(u8(s.atime, 0)) && u8(s.atime, 11) == ' ' &&
        is_octal_digit(u8(s.ctime, 0)) && u8(s.ctime, 11) == ' ')
      return FMT_STAR;
    return ext_length != 0 ? FMT_POSIX : FMT_USTAR;
  }
  if (same(f.magic, "ustar ", 6) && same(f.version, " \0", 2)) return FMT_OLDGNU;
  return FMT_V7;
}
