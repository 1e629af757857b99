// The JSON account of a position dataset: the header, every record of the
// chain in file order with its position where its type has one, the counts
// by type, and whether the chain held to the end of the file.
#include "kit/json.h"
#include "viewers/records/dfs/dfs_parts.h"

namespace {

const char* reading_text(DfsReading r) {
  switch (r) {
    case DfsReading::Position: return "read";
    case DfsReading::Short: return "short";
    case DfsReading::None: return "none";
    case DfsReading::Unknown: return "unknown";
  }
  return "unknown";
}

}  // namespace

void dfs_json_header(const DFS_HEADER& h) {
  JsonOut& j = json();
  j.key("header");
  j.begin_object();
  j.field("offset", h.offset);
  j.field_text("marker", ByteView(reinterpret_cast<const uint8_t*>(&kDfsMarkerText[0]), 4));
  j.field("file_size", h.file_size);
  j.end_object();
}

void dfs_json_record(const DFS_RECORD& r) {
  JsonOut& j = json();
  j.begin_object();
  j.field("offset", r.offset);
  j.field("number", r.number);
  j.field("type", r.type);
  j.field_text("name", dfs_type_name(r.type));
  j.field("extra_length", r.extra_length);
  j.field_text("position", reading_text(r.reading));
  if (r.reading == DfsReading::Position) {
    j.field("latitude_field", r.latitude_field);
    j.field_real("latitude", r.latitude);
    j.field("longitude_field", r.longitude_field);
    j.field_real("longitude", r.longitude);
  }
  j.end_object();
}

void dfs_json_counts(const DfsCounts& counts, uint32_t records) {
  JsonOut& j = json();
  j.field("record_count", records);
  j.key("type_counts");
  j.begin_array();
  for (int type = 0; type < kDfsTypes; ++type) {
    if (counts.by_type[type] == 0) continue;
    j.begin_object();
    j.field("type", type);
    j.field_text("name", dfs_type_name(type));
    j.field("count", counts.by_type[type]);
    j.end_object();
  }
  j.end_array();
}
