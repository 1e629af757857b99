// The fields of a header block in each dialect, the checksum test, the
// dialect of a header and the names of both.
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

// Bytes 345 to 511 are read in each dialect's own way.
constexpr uint64_t kDialectArea = 345;

bool same(ByteView field, const char* text, uint64_t len) {
  return field.size == len && std::memcmp(field.ptr, text, len) == 0;
}

}  // namespace

TarFields tar_fields(ByteView block) {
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

OldGnuFields oldgnu_fields(ByteView block) {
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

StarFields star_fields(ByteView block) {
  ByteReader r(block, kDialectArea);
  StarFields f;
  f.prefix = r.bytes(131);
  f.atime = r.bytes(12);
  f.ctime = r.bytes(12);
  return f;
}

StarSparseFields star_sparse_fields(ByteView block) {
  ByteReader r(block, kDialectArea);
  StarSparseFields f;
  f.prefix_first = r.u8();
  r.skip(9);
  f.isextended = r.u8();
  f.sparse = r.bytes(kHeaderEntries * 2 * kTarNumLen);
  return f;
}

SparseExtension sparse_extension(ByteView block) {
  ByteReader r(block);
  SparseExtension e;
  e.entries = r.bytes(kExtEntries * 2 * kTarNumLen);
  e.isextended = r.u8();
  return e;
}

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
  const ByteView chksum = tar_fields(block).chksum;
  for (uint64_t i = 0; i < chksum.size; ++i) {
    unsigned_sum -= chksum.ptr[i];
    signed_sum -= static_cast<int8_t>(chksum.ptr[i]);
  }
  // The checksum field itself counts as eight blanks.
  const int64_t recorded = tar_number(chksum, nullptr, 0, 2147483647, true, true);
  if (recorded == -1) return HEADER_FAILURE;
  if (recorded == unsigned_sum + 256 || recorded == signed_sum + 256) return HEADER_SUCCESS;
  return HEADER_FAILURE;
}

bool tar_has_ustar_magic(ByteView block) { return same(tar_fields(block).magic, "ustar\0", 6); }

TarFormat tar_format_of(ByteView block, uint64_t ext_length) {
  const TarFields f = tar_fields(block);
  if (same(f.magic, "ustar\0", 6)) {
    // star ends its shorter prefix with a NUL and writes both times in octal
    // ending in a blank.
    const StarFields s = star_fields(block);
    if (u8(s.prefix, 130) == 0 && is_octal_digit(u8(s.atime, 0)) && u8(s.atime, 11) == ' ' &&
        is_octal_digit(u8(s.ctime, 0)) && u8(s.ctime, 11) == ' ')
      return FMT_STAR;
    return ext_length != 0 ? FMT_POSIX : FMT_USTAR;
  }
  if (same(f.magic, "ustar ", 6) && same(f.version, " \0", 2)) return FMT_OLDGNU;
  return FMT_V7;
}
