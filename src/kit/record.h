// The house's one way of decoding a published record: a plain struct with
// its fields under their published names (and, for most, `offset`: where it
// lies in the file), filled field after field in file order by a function
// fill(reader, record) through a ByteReader over exactly the record's bytes.
// The three forms differ only in what a record that the file does not hold
// whole becomes:
//   read_record   whole or nothing: `inside` false, every field 0, and the
//                 walk's reader fails, so a table walk stops there;
//   decode_padded the bytes past the end of the file read as zero, so a cut
//                 field keeps the bytes it has;
//   decode_cut    the bytes are cut at the end of the file, so a field cut
//                 there and every field after it read as 0.
//
// Versioned records: a record that declares its own size (a header size
// field, a cbSize, a chunk length) may be older and shorter than its newest
// layout, or longer. A field of a later version is read and printed only when
// the declared size covers it, whatever bytes follow in the file.
#pragma once

#include <cstdint>
#include <cstring>

#include "kit/byteview.h"

// True when a record of `declared` bytes holds [off, off + len); never overflows.
constexpr bool declared_covers(uint64_t declared, uint64_t off, uint64_t len) {
  return off <= declared && len <= declared - off;
}

// The bytes of a record that starts at `off` and declares `declared` bytes,
// cut at the end of the file: a field outside them reads as 0 and a reader
// over them fails at the record's end, not at the file's.
inline ByteView record_bytes(ByteView file, uint64_t off, uint64_t declared) {
  ByteView rest = file.from(off);
  return rest.sub(0, declared < rest.size ? declared : rest.size);
}

// Runs print(reader) for the tail [off, off + len) of a record of `declared`
// bytes when the declared size covers it and the bytes are there; returns
// whether it ran.
template <typename Print>
bool print_tail(ByteView record, uint64_t declared, uint64_t off, uint64_t len, Print&& print) {
  if (!declared_covers(declared, off, len) || !record.has(off, len)) return false;
  ByteReader r(record.sub(off, len));
  print(r);
  return true;
}

// Takes the next Record::kSize bytes from `walk` and fills a record from
// them, field after field, through `fill(reader, record)`. When they are not
// all there the record comes back empty (`inside` false) and the walk has
// failed, so a table walk simply stops at its first record that does not fit.
template <typename Record, typename Fill>
Record read_record(ByteReader& walk, Fill&& fill) {
  Record rec;
  ByteView bytes = walk.bytes(Record::kSize);
  if (walk.failed()) return rec;
  ByteReader r(bytes);
  fill(r, rec);
  rec.inside = true;
  return rec;
}

// Decodes a record of Record::kSize bytes at `offset` of the file through
// fill(reader, record), reading the bytes past the end of the file as zero.
template <typename Record, typename Fill>
Record decode_padded(ByteView file, uint64_t offset, Fill&& fill) {
  Record rec;
  rec.offset = offset;
  if (file.has(offset, Record::kSize)) {
    ByteReader r(file.sub(offset, Record::kSize));
    fill(r, rec);
    return rec;
  }
  uint8_t bytes[Record::kSize] = {};
  const ByteView rest = file.from(offset);
  if (!rest.empty()) std::memcpy(bytes, rest.ptr, rest.size);
  ByteReader r(ByteView(bytes, Record::kSize));
  fill(r, rec);
  return rec;
}

// Decodes a record of Record::kSize bytes at `offset` of the file through
// fill(reader, record) over its bytes cut at the end of the file: a field
// cut there and every field after it read as 0.
template <typename Record, typename Fill>
Record decode_cut(ByteView file, uint64_t offset, Fill&& fill) {
  Record rec;
  rec.offset = offset;
  ByteReader r(record_bytes(file, offset, Record::kSize));
  fill(r, rec);
  return rec;
}
