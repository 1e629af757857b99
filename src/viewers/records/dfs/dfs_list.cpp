// The record listing of a checked DFS dataset: one line per record, with its
// position in degrees where its type has one.
#include <cstdio>

#include "kit/formatters.h"
#include "kit/output.h"
#include "kit/page_release.h"
#include "viewers/records/dfs/dfs_parts.h"

namespace {

constexpr size_t kNameColumn = 16;

// The length of the text after a formatted append: never past the last
// character the scratch text holds.
size_t after(size_t len, int n) {
  const size_t end = n < 0 ? len : len + static_cast<size_t>(n);
  return end < kScratchSize - 1 ? end : kScratchSize - 1;
}

void position_line(const DFS_RECORD& r, const char* name) {
  char* text = scratch_text();
  size_t len = after(0, std::snprintf(text, kScratchSize, "%5u: %s", r.number, name));
  while (len < kNameColumn) text[len++] = ' ';
  text[len] = '\0';
  len =
      after(len, std::snprintf(text + len, kScratchSize - len, "at lat %3.7f, lon %3.7f ...", r.latitude, r.longitude));
  if (gpWork->verbosity > 8)
    std::snprintf(text + len, kScratchSize - len, " Offset %#08X", static_cast<unsigned>(r.offset));
  out_message("%s\r\n", text);
}

}  // namespace

void dfs_record_line(const DFS_RECORD& r) {
  const char* name = dfs_type_name(r.type);
  switch (r.reading) {
    case DfsReading::Position: position_line(r, name); break;
    case DfsReading::Short:
    case DfsReading::None: out_message("%u: %s - NO lat/lon tranlation available...\r\n", r.number, name); break;
    case DfsReading::Unknown: out_message("%u: %s - UNKNOWN TYPE...\r\n", r.number, name); break;
  }
}

void dfs_list_records(ByteView file) {
  uint64_t at = kDfsFirstRecord;
  uint32_t number = 0;
  ReleaseBehind behind(file);
  for (; at < file.size; behind.passed(at)) {
    DFS_RECORD rec = decode_dfs_record(file, at);
    rec.number = ++number;
    const int64_t length = rec.length;
    // The chain was checked; a record that does not fit ends the listing all
    // the same.
    if (length <= 0 || !file.has(at, static_cast<uint64_t>(length))) return;
    dfs_record_line(rec);
    at += static_cast<uint64_t>(length);
  }
}
