// The record chain of a DFS dataset: from the end of the header, record after
// record, each as long as its extra length says, exactly to the end of the file.
#include "kit/page_release.h"
#include "viewers/records/dfs/dfs_parts.h"

bool dfs_check_chain(ByteView file, DfsCounts* counts, uint32_t* records, uint32_t* failed_at,
                     void (*on_record)(const DFS_RECORD&, void*), void* ctx, DFS_RECORD* failed) {
  uint64_t at = kDfsFirstRecord;
  uint64_t left = file.size - kDfsFirstRecord;
  uint32_t number = 0;
  // Every step takes at least one byte off what is left, so the walk ends.
  ReleaseBehind behind(file);
  for (; left != 0; behind.passed(at)) {
    ++number;
    DFS_RECORD rec = decode_dfs_record(file, at);
    rec.number = number;
    ++counts->by_type[dfs_count_slot(rec.type)];
    const int64_t length = rec.length;
    // The record that breaks the chain is handed on too: what it says is read.
    if (on_record != nullptr) on_record(rec, ctx);
    if (length <= 0 || static_cast<uint64_t>(length) > left) {
      *failed_at = number;
      if (failed != nullptr) *failed = rec;
      return false;
    }
    at += static_cast<uint64_t>(length);
    left -= static_cast<uint64_t>(length);
  }
  *records = number;
  return true;
}
