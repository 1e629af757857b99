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

// Where an index entry says a shape's record lies.
struct ShapeRecord {
  uint64_t offset;  // bytes from the start of the .shp
  uint64_t length;  // bytes of content after the record header
};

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
  bool entry(uint64_t i, ShapeRecord* rec) const;
  // True when the record lies wholly inside the .shp, after its header.
  bool inside_shp(const ShapeRecord& rec) const;

 private:
  MappedFile own_shp_, own_shx_;
  ByteView shp_, shx_;
};
