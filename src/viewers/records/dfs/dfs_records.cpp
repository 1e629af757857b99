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

uint64_t le48(ByteView v, uint64_t at) {
  return le16(v, at) | (uint64_t{le16(v, at + 2)} << 16) | (uint64_t{le16(v, at + 4)} << 32);
}

constexpr int64_t kTwo24 = int64_t{1} << 24;
constexpr int64_t kTwo48 = int64_t{1} << 48;

double degrees(ByteView v, uint64_t at, Field f) {
  switch (f) {
    case Field::Lat32: return static_cast<int32_t>(le32(v, at)) * 90.0 / 1280224000.0;
    case Field::Lon32: return static_cast<int32_t>(le32(v, at)) * 180.0 / 2147483648.0;
    case Field::Lat48: {
      const int64_t raw = static_cast<int64_t>(le48(v, at));
      const int64_t value = raw > int64_t{10001750} * 65536 ? raw - kTwo48 : raw;
      return static_cast<double>(value) * 90.0 / 10001750.0 / 65536.0;
    }
    case Field::Lon48: {
      const int64_t raw = static_cast<int64_t>(le48(v, at));
      const int64_t value = (raw & (int64_t{1} << 47)) ? raw - kTwo48 : raw;
      return static_cast<double>(value) * 180.0 / 2147483648.0 / 65536.0;
    }
    case Field::Lat24: {
      const int64_t raw = static_cast<int64_t>(le24(v, at));
      const int64_t value = raw > 5000875 ? raw - kTwo24 : raw;
      return static_cast<double>(value) * 90.0 / 5000875.0;
    }
    case Field::Lon24: {
      const int64_t raw = static_cast<int64_t>(le24(v, at));
      const int64_t value = (raw & (int64_t{1} << 23)) ? raw - kTwo24 : raw;
      return static_cast<double>(value) * 180.0 / 8388608.0;
    }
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

DfsReading dfs_read_position(ByteView file, uint64_t at, uint64_t length, int32_t type, DfsPosition* out) {
  const PositionReader* r = reader_of(type);
  if (r == nullptr) return type >= 9 && type <= 11 ? DfsReading::None : DfsReading::Unknown;
  // A position is the record's own only when the record holds both fields;
  // the bytes beyond a short record belong to the next one.
  if (r->lat_at + width_of(r->lat) > length || r->lon_at + width_of(r->lon) > length) return DfsReading::Short;
  const ByteView record = file.sub(at, length);
  out->lat = degrees(record, r->lat_at, r->lat);
  out->lon = degrees(record, r->lon_at, r->lon);
  return DfsReading::Position;
}
