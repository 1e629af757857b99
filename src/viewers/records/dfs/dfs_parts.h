// The parts of the position dataset viewer: the file and record layout, the
// record types with their names and position fields, the chain check and the
// record listing. All integers are little-endian.
#pragma once

#include <cstdint>

#include "kit/byteview.h"

// The file header: the marker "SFYM" and the file's size, then the records.
constexpr uint32_t kDfsMarker = 0x4D594653;
constexpr char kDfsMarkerText[] = "SFYM";
constexpr uint64_t kDfsSizeAt = 4;
constexpr uint64_t kDfsFirstRecord = 8;

// A record: its type and extra length E at 0 and 4; it occupies 272 + E bytes.
constexpr uint64_t kDfsTypeAt = 0;
constexpr uint64_t kDfsExtraAt = 4;
constexpr int64_t kDfsBaseLength = 272;

// The file header.
struct DFS_HEADER {
  uint64_t offset = 0;
  uint32_t marker = 0;     // "SFYM"
  uint32_t file_size = 0;  // the file's size in bytes
  bool inside = false;     // both fields are in the file
};
DFS_HEADER decode_dfs_header(ByteView file);

// The counts by type: types 1 to 11 each, every other type under 0.
constexpr int kDfsTypes = 12;
struct DfsCounts {
  uint32_t by_type[kDfsTypes] = {};
};
// The slot a type is counted in.
inline int dfs_count_slot(int32_t type) { return type >= 1 && type < kDfsTypes ? type : 0; }

// The name of a type: the table's, or "Unknown(N)" in a scratch text.
const char* dfs_type_name(int32_t type);

enum class DfsReading {
  Position,  // the type has a position and the record holds it
  Short,     // the type has a position, but the record is too short to hold it
  None,      // types 9 to 11: shapes without a position
  Unknown,   // any other type
};

// One record: its type and extra length, and for a type with a position the
// stored latitude and longitude fields (24, 32 or 48 bits, as the type keeps
// them) with their values in degrees.
struct DFS_RECORD {
  uint64_t offset = 0;
  uint32_t number = 0;  // 1, 2, 3, ... in file order
  int32_t type = 0;
  int32_t extra_length = 0;  // E: the record occupies 272 + E bytes
  int64_t length = 0;        // 272 + E; 0 or less for a length that cannot be
  DfsReading reading = DfsReading::Unknown;
  uint32_t latitude_at = 0, longitude_at = 0;       // offsets of the fields inside the record
  int64_t latitude_field = 0, longitude_field = 0;  // the stored values, sign taken
  double latitude = 0, longitude = 0;               // degrees
};
// Decodes the record at `at`: type and extra length, then the position
// fields where the record holds them.
DFS_RECORD decode_dfs_record(ByteView file, uint64_t at);

// Walks the record chain of a file whose header has been checked, each
// record decoded and handed to on_record(record) when given; false with the
// 1-based number of the record that breaks it (and that record in `failed`
// when given). The counts are filled in.
bool dfs_check_chain(ByteView file, DfsCounts* counts, uint32_t* records, uint32_t* failed_at,
                     void (*on_record)(const DFS_RECORD&, void*) = nullptr, void* ctx = nullptr,
                     DFS_RECORD* failed = nullptr);

// The listing line of one record.
void dfs_record_line(const DFS_RECORD& r);
// Lists the records of a checked chain.
void dfs_list_records(ByteView file);

// The JSON form: the header, one record (inside the "records" array), and
// the counts by type with the number of records.
void dfs_json_header(const DFS_HEADER& h);
void dfs_json_record(const DFS_RECORD& r);
void dfs_json_counts(const DfsCounts& counts, uint32_t records);
