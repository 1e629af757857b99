// The check made before shapelib is asked for a shape: the .shx index and
// the .shp file that the library opened, read here on their own, so that an
// index entry that points outside the .shp, or an index shorter than the
// count it claims, is caught before the library reads by it.
#pragma once

#include <cstdint>
#include <string>

#include "kit/byteview.h"
#include "kit/mapped_file.h"

constexpr uint64_t kShpHeaderSize = 100;      // of the .shp and of the .shx
constexpr uint32_t kShpFileCode = 9994;       // big-endian, at the start of both
constexpr uint64_t kShxEntrySize = 8;         // offset and length, in 16-bit words, big-endian
constexpr uint64_t kShpRecordHeaderSize = 8;  // record number and length

// True when the index file's header claims no more bytes than the file
// holds: the library sizes its tables by that claim before it reads them.
bool shx_claim_fits(ByteView shx);
bool shx_claim_fits(const char* name);

// An index record of the .shx: where the shape's record lies in the .shp
// and the length of its content, both in 16-bit words; `offset` is where the
// index record itself lies in the .shx.
struct ShxRecord {
  uint64_t offset = 0;
  uint32_t Offset = 0;
  uint32_t ContentLength = 0;
  uint64_t record_at() const { return uint64_t{Offset} * 2; }             // bytes from the start of the .shp
  uint64_t content_bytes() const { return uint64_t{ContentLength} * 2; }  // after the record header
};
// The index record at `at` of the .shx (its 8 bytes there).
ShxRecord decode_shx_record(ByteView shx, uint64_t at);

class ShapeIndex {
 public:
  // Maps the two files; false when either does not open or does not begin
  // with the file code of a shapefile.
  bool open(const std::string& shp_name, const std::string& shx_name);
  // The same over two files mapped elsewhere, which outlive the index.
  bool open(ByteView shp, ByteView shx);
  // Index entries the .shx holds whole.
  uint64_t entries() const;
  // The entry of shape i; false when the index holds no such entry.
  bool entry(uint64_t i, ShxRecord* rec) const;
  // True when the record lies wholly inside the .shp, after its header.
  bool inside_shp(const ShxRecord& rec) const { return inside_shp(rec.record_at(), rec.content_bytes()); }
  // The same for a record at `at` with `length` bytes of content.
  bool inside_shp(uint64_t at, uint64_t length) const;
  // The .shp and the .shx.
  ByteView shapes() const { return shp_; }
  ByteView index() const { return shx_; }

 private:
  MappedFile own_shp_, own_shx_;
  ByteView shp_, shx_;
};
