// The record types of a DFS dataset: their names, where each type keeps its
// latitude and longitude, and how the stored values become degrees.
#include <cstdio>

#include "kit/formatters.h"
#include "kit/names.h"
#include "kit/work.h"
#include "viewers/records/dfs/dfs_parts.h"

namespace {

constexpr NameRow kTypeNames[] = {
    {0, "Unknown"}, {1, "Airport"}, {2, "Runway"}, {3, "VOR"},      {4, "ILS"},      {5, "NDB"},
    {6, "ATIS"},    {7, "LandMe"},  {8, "Marker"}, {9, "Building"}, {10, "Polygon"}, {11, "Line"},
};

// The encodings of a position field: a 32-bit value, three 16-bit words
// (48 bits) or three bytes (24 bits), each with its scale for latitude and
// for longitude.
enum class Field { Lat32, Lon32, Lat48, Lon48, Lat24, Lon24 };

struct PositionReader {
  int32_t type;
  uint32_t lat_at;  // offsets inside a record of a few hundred bytes
  Field lat;
  uint32_t lon_at;
  Field lon;
};

// Offsets from the record's start. (The VOR record also keeps a 16-bit value
// at 283 beside its position; it is not shown.)
constexpr PositionReader kReaders[] = {
    {1, 275, Field::Lat32, 279, Field::Lon32}, {2, 274, Field::Lat48, 280, Field::Lon48},
    {3, 277, Field::Lat24, 280, Field::Lon24}, {4, 277, Field::Lat24, 280, Field::Lon24},
    {5, 276, Field::Lat24, 279, Field::Lon24}, {6, 275, Field::Lat24, 278, Field::Lon24},
    {7, 274, Field::Lat24, 277, Field::Lon24}, {8, 274, Field::Lat24, 277, Field::Lon24},
};

constexpr uint64_t width_of(Field f) {
  switch (f) {
    case Field::Lat32:
    case Field::Lon32: return 4;
    case Field::Lat48:
    case Field::Lon48: return 6;
    case Field::Lat24:
    case Field::Lon24: return 3;
  }
  return 0;
}

constexpr int64_t kTwo24 = int64_t{1} << 24;
constexpr int64_t kTwo48 = int64_t{1} << 48;

// The next field of the record, of the encoding's width, as its signed value.
int64_t read_field(ByteReader& r, Field f) {
  switch (f) {
    case Field::Lat32:
    case Field::Lon32: return static_cast<int32_t>(r.le32());
    case Field::Lat48: {
      const uint64_t low = r.le16(), mid = r.le16(), high = r.le16();
      const auto raw = static_cast<int64_t>(low | (mid << 16) | (high << 32));
      return raw > int64_t{10001750} * 65536 ? raw - kTwo48 : raw;
    }
    case Field::Lon48: {
      const uint64_t low = r.le16(), mid = r.le16(), high = r.le16();
      const auto raw = static_cast<int64_t>(low | (mid << 16) | (high << 32));
      return (raw & (int64_t{1} << 47)) ? raw - kTwo48 : raw;
    }
    case Field::Lat24: {
      const auto raw = static_cast<int64_t>(le24(r.bytes(3), 0));
      return raw > 5000875 ? raw - kTwo24 : raw;
    }
    case Field::Lon24: {
      const auto raw = static_cast<int64_t>(le24(r.bytes(3), 0));
      return (raw & (int64_t{1} << 23)) ? raw - kTwo24 : raw;
    }
  }
  return 0;
}

double degrees(int64_t value, Field f) {
  const auto v = static_cast<double>(value);
  switch (f) {
    case Field::Lat32: return v * 90.0 / 1280224000.0;
    case Field::Lon32: return v * 180.0 / 2147483648.0;
    case Field::Lat48: return v * 90.0 / 10001750.0 / 65536.0;
    case Field::Lon48: return v * 180.0 / 2147483648.0 / 65536.0;
    case Field::Lat24: return v * 90.0 / 5000875.0;
    case Field::Lon24: return v * 180.0 / 8388608.0;
  }
  return 0;
}

const PositionReader* reader_of(int32_t type) {
  for (const PositionReader& r : kReaders)
    if (r.type == type) return &r;
  return nullptr;
}

}  // namespace

const char* dfs_type_name(int32_t type) {
  if (type >= 0 && type < kDfsTypes) return name_of(kTypeNames, static_cast<uint32_t>(type), "Unknown");
  char* text = scratch_text();
  std::snprintf(text, kScratchSize, "Unknown(%d)", static_cast<int>(type));
  return text;
}

DFS_HEADER decode_dfs_header(ByteView file) {
  DFS_HEADER h;
  ByteReader r(file);
  h.marker = r.le32();
  h.file_size = r.le32();
  h.inside = !r.failed();
  return h;
}

DFS_RECORD decode_dfs_record(ByteView file, uint64_t at) {
  DFS_RECORD rec;
  rec.offset = at;
  ByteReader head(file.from(at));
  rec.type = static_cast<int32_t>(head.le32());
  rec.extra_length = static_cast<int32_t>(head.le32());
  rec.length = kDfsBaseLength + rec.extra_length;
  const PositionReader* p = reader_of(rec.type);
  if (p == nullptr) {
    rec.reading = rec.type >= 9 && rec.type <= 11 ? DfsReading::None : DfsReading::Unknown;
    return rec;
  }
  // A position is the record's own only when the record holds both fields;
  // the bytes beyond a short record belong to the next one.
  const auto lat_end = static_cast<int64_t>(p->lat_at + width_of(p->lat));
  const auto lon_end = static_cast<int64_t>(p->lon_at + width_of(p->lon));
  rec.reading = DfsReading::Short;
  if (lat_end > rec.length || lon_end > rec.length || !file.has(at, static_cast<uint64_t>(rec.length))) return rec;
  ByteReader r(file.sub(at, static_cast<uint64_t>(rec.length)));
  r.skip(p->lat_at);
  rec.latitude_at = p->lat_at;
  rec.latitude_field = read_field(r, p->lat);
  r.skip(p->lon_at - r.offset());
  rec.longitude_at = p->lon_at;
  rec.longitude_field = read_field(r, p->lon);
  rec.latitude = degrees(rec.latitude_field, p->lat);
  rec.longitude = degrees(rec.longitude_field, p->lon);
  rec.reading = DfsReading::Position;
  return rec;
}
