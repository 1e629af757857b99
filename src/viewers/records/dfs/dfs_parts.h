// The parts of the position dataset viewer: the file and record layout, the
// record types with their names and position fields, the chain check and the
// record listing. All integers are little-endian.
#pragma once

#include <cstdint>

#include "kit/byteview.h"

// The file header: the marker "SFYM" and the file's size, then the records.
constexpr uint32_t kDfsMarker = 0x4D594653;
constexpr uint64_t kDfsSizeAt = 4;
constexpr uint64_t kDfsFirstRecord = 8;

// A record: its type and extra length E at 0 and 4; it occupies 272 + E bytes.
constexpr uint64_t kDfsTypeAt = 0;
constexpr uint64_t kDfsExtraAt = 4;
constexpr int64_t kDfsBaseLength = 272;

// The record's length from its extra length; 0 or less for a length that
// cannot be.
inline int64_t dfs_record_length(ByteView file, uint64_t at) {
  return kDfsBaseLength + static_cast<int32_t>(le32(file, at + kDfsExtraAt));
}
inline int32_t dfs_record_type(ByteView file, uint64_t at) { return static_cast<int32_t>(le32(file, at + kDfsTypeAt)); }

// The counts by type: types 1 to 11 each, every other type under 0.
constexpr int kDfsTypes = 12;
struct DfsCounts {
  uint32_t by_type[kDfsTypes] = {};
};
// The slot a type is counted in.
inline int dfs_count_slot(int32_t type) { return type >= 1 && type < kDfsTypes ? type : 0; }

// The name of a type: the table's, or "Unknown(N)" in a scratch text.
const char* dfs_type_name(int32_t type);

// A record's position in degrees.
struct DfsPosition {
  double lat = 0, lon = 0;
};
enum class DfsReading {
  Position,  // the type has a position and the record holds it
  Short,     // the type has a position, but the record is too short to hold it
  None,      // types 9 to 11: shapes without a position
  Unknown,   // any other type
};
// Reads the position of the record at `at` of `length` bytes.
DfsReading dfs_read_position(ByteView file, uint64_t at, uint64_t length, int32_t type, DfsPosition* out);

// Walks the record chain of a file whose header has been checked; false with
// the 1-based number of the record that breaks it. The counts are filled in.
bool dfs_check_chain(ByteView file, DfsCounts* counts, uint32_t* records, uint32_t* failed_at);

// Lists the records of a checked chain.
void dfs_list_records(ByteView file);
