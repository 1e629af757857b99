// The .shx index and the .shp file checked against each other.
#include "viewers/other/shapefile/shp_index.h"

bool shx_claim_fits(ByteView v) {
  // The file length at 24, in 16-bit words, covers the header and the entries.
  const uint64_t claimed = uint64_t{be32(v, 24)} * 2;
  return v.has(0, kShpHeaderSize) && claimed <= v.size;
}

bool shx_claim_fits(const char* name) {
  MappedFile shx;
  return shx.open_mapped(name) && shx_claim_fits(shx.bytes());
}

bool ShapeIndex::open(const std::string& shp_name, const std::string& shx_name) {
  if (!own_shp_.open_mapped(shp_name.c_str()) || !own_shx_.open_mapped(shx_name.c_str())) return false;
  return open(own_shp_.bytes(), own_shx_.bytes());
}

bool ShapeIndex::open(ByteView shp, ByteView shx) {
  shp_ = shp;
  shx_ = shx;
  // The library takes any file with a readable index; a file without the
  // code is no shapefile.
  return be32(shp_, 0) == kShpFileCode && be32(shx_, 0) == kShpFileCode;
}

uint64_t ShapeIndex::entries() const {
  const uint64_t size = shx_.size;
  return size > kShpHeaderSize ? (size - kShpHeaderSize) / kShxEntrySize : 0;
}

ShxRecord decode_shx_record(ByteView shx, uint64_t at) {
  ShxRecord rec;
  rec.offset = at;
  ByteReader r(shx.sub(at, kShxEntrySize));
  rec.Offset = r.be32();
  rec.ContentLength = r.be32();
  return rec;
}

bool ShapeIndex::entry(uint64_t i, ShxRecord* rec) const {
  if (i >= entries()) return false;
  *rec = decode_shx_record(shx_, kShpHeaderSize + i * kShxEntrySize);
  return true;
}

bool ShapeIndex::inside_shp(uint64_t at, uint64_t length) const {
  if (at < kShpHeaderSize) return false;
  // Both are at most 2 * 0xFFFFFFFF, so the sum cannot overflow.
  return shp_.has(at, kShpRecordHeaderSize + length);
}
