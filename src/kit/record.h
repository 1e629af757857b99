// Versioned records: a record that declares its own size (a header size
// field, a cbSize, a chunk length) may be older and shorter than its newest
// layout, or longer. A field of a later version is read and printed only when
// the declared size covers it, whatever bytes follow in the file.
#pragma once

#include <cstdint>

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
