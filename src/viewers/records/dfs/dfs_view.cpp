// The position dataset viewer: the header, the chain check with the counts by
// type, then the listing of every record. In the JSON form one walk gives the
// records, and a file with the marker is the dataset's even when its size or
// its chain is wrong (its account then ends where the damage is).
#include <cstdarg>
#include <cstdio>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/records/dfs/dfs.h"
#include "viewers/records/dfs/dfs_parts.h"

namespace {

// Counts are printed for the type numbers 0 to 31; only 0 to 11 are ever
// counted.
constexpr int kShownTypes = 32;

void print_counts(const DfsCounts& counts) {
  out_message("Record type counts:\r\n");
  for (int type = 0; type < kShownTypes; ++type) {
    const uint32_t count = type < kDfsTypes ? counts.by_type[type] : 0;
    if (count != 0) out_message("%s = %u (type=%d)\r\n", dfs_type_name(type), count, type);
  }
}

// A verdict that the file is not a dataset: its line, and in the JSON form
// its diagnostic where the walk found the fault.
__attribute__((format(printf, 2, 3))) void not_dfs(uint64_t at, const char* fmt, ...) {
  char text[kPathField + 96];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  out_line("%s", text);
  if (json_mode()) json().diagnostic(at, text);
}

void json_record(const DFS_RECORD& r, void*) { dfs_json_record(r); }

}  // namespace

int dfs_view(FileView* fv) {
  const ByteView file = fv->bytes();
  const char* name = fv->pszName ? fv->pszName : "";
  const DFS_HEADER header = decode_dfs_header(file);
  if (header.marker != kDfsMarker) {
    not_dfs(0, "File [%s] is NOT DFS ... ERRANT HEADER", name);
    return 0;
  }
  const bool to_json = json_mode() && !json().taken();
  if (to_json) {
    json().take("dfs");
    dfs_json_header(header);
  }
  const uint32_t size = header.file_size;
  if (!header.inside || size != fv->dwSizeLow || fv->dwSizeHigh != 0) {
    not_dfs(kDfsSizeAt, "File [%s] is NOT DFS ... WRONG SIZE IN HEADER", name);
    if (to_json) json().field("complete", false);
    return 0;
  }
  DfsCounts counts;
  uint32_t records = 0, failed_at = 0;
  if (to_json) {
    json().key("records");
    json().begin_array();
  }
  DFS_RECORD failed;
  const bool whole =
      dfs_check_chain(file, &counts, &records, &failed_at, to_json ? json_record : nullptr, nullptr, &failed);
  if (to_json) {
    json().end_array();
    dfs_json_counts(counts, whole ? records : failed_at);
    json().field("complete", whole);
  }
  if (!whole) {
    not_dfs(failed.offset, "File [%s] is NOT DFS ... FAILED ON RECORD %u", name, failed_at);
    return 0;
  }
  if (json_mode()) return 1;
  out_message("File [%s] appears to be DFS ...\r\nSuccessful full scan of %u records.\r\n", name, records);
  out_message("Header record: Marker: %s, File Size: %u.\r\n", kDfsMarkerText, size);
  print_counts(counts);
  dfs_list_records(file);
  return 1;
}
