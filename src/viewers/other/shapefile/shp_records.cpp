// The decoders of the shapefile's own headers, each read in file order.
#include "viewers/other/shapefile/shp_records.h"

#include <bit>

#include "viewers/other/shapefile/shp_index.h"

namespace {

// Reads the eight bytes as an integer first, then reinterprets the bits, since a plain cast would
// convert the number.
double le_double(ByteReader& r) { return std::bit_cast<double>(r.le64()); }

}  // namespace

ShpFileHeader decode_shp_file_header(ByteView shp) {
  ShpFileHeader h;
  ByteReader r(shp.sub(0, kShpHeaderSize));
  h.FileCode = r.be32();
  for (uint32_t& word : h.Unused) word = r.be32();
  h.FileLength = r.be32();
  h.Version = r.le32();
  h.ShapeType = static_cast<int32_t>(r.le32());
  // Nine 4-byte words put the reader at byte 36, and eight doubles fill the rest up to 100; X and
  // Y come as minimum pair then maximum pair.
  h.Xmin = le_double(r);
  h.Ymin = le_double(r);
  h.Xmax = le_double(r);
  h.Ymax = le_double(r);
  h.Zmin = le_double(r);
  h.Zmax = le_double(r);
  h.Mmin = le_double(r);
  h.Mmax = le_double(r);
  return h;
}

// `at` is a byte offset taken from the index entry, which list_shape tests with inside_shp before
// calling.
ShpRecordHeader decode_shp_record_header(ByteView shp, uint64_t at) {
  ShpRecordHeader h;
  h.offset = at;
  ByteReader r(shp.sub(at, kShpRecordHeaderSize));
  h.RecordNumber = r.be32();
  h.ContentLength = r.be32();
  return h;
}
