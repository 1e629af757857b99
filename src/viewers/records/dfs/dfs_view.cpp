// The position dataset viewer: the header, the chain check with the counts by
// type, then the listing of every record.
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

}  // namespace

int dfs_view(FileView* fv) {
  const ByteView file = fv->bytes();
  const char* name = fv->pszName ? fv->pszName : "";
  const DFS_HEADER header = decode_dfs_header(file);
  if (header.marker != kDfsMarker) {
    out_message("File [%s] is NOT DFS ... ERRANT HEADER\r\n", name);
    return 0;
  }
  const uint32_t size = header.file_size;
  if (!header.inside || size != fv->dwSizeLow || fv->dwSizeHigh != 0) {
    out_message("File [%s] is NOT DFS ... WRONG SIZE IN HEADER\r\n", name);
    return 0;
  }
  DfsCounts counts;
  uint32_t records = 0, failed_at = 0;
  if (!dfs_check_chain(file, &counts, &records, &failed_at)) {
    out_message("File [%s] is NOT DFS ... FAILED ON RECORD %u\r\n", name, failed_at);
    return 0;
  }
  out_message("File [%s] appears to be DFS ...\r\nSuccessful full scan of %u records.\r\n", name, records);
  out_message("Header record: Marker: %s, File Size: %u.\r\n", "SFYM", size);
  print_counts(counts);
  dfs_list_records(file);
  return 1;
}
