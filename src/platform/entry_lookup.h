// The directory search for one exact name: what the entry is, its size and
// when it was last written. The name is looked up as it stands: '*' and '?'
// in it are letters, never a pattern.
#pragma once

#include <cstdint>

namespace plat {

struct EntryInfo {
  bool is_dir = false;
  uint64_t size = 0;        // a regular file's size; 0 for anything else
  uint64_t write_time = 0;  // last write, as a file time (100-ns units since 1601, UTC)
};

// False when nothing of that name exists (or it cannot be seen).
bool lookup_entry(const char* name, EntryInfo* out);

}  // namespace plat
