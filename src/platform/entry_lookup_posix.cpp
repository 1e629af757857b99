// The exact-name lookup on POSIX: stat of the name, its modification time
// given as a file time.
#include <sys/stat.h>

#include "platform/entry_lookup.h"

namespace plat {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSecondsTo1970 = 11644473600LL;

uint64_t file_time_of(const struct timespec& t) {
  const int64_t seconds = static_cast<int64_t>(t.tv_sec) + kSecondsTo1970;
  // A time before 1601 has no file time; it reads as the first one.
  if (seconds < 0) return 0;
  // Nor has a time too far ahead for one; it reads as the last.
  if (static_cast<uint64_t>(seconds) >= UINT64_MAX / 10000000u) return UINT64_MAX;
  return static_cast<uint64_t>(seconds) * 10000000u + static_cast<uint64_t>(t.tv_nsec) / 100u;
}

}  // namespace

bool lookup_entry(const char* name, EntryInfo* out) {
  struct stat st;
  if (name == nullptr || *name == '\0' || ::stat(name, &st) != 0) return false;
  out->is_dir = S_ISDIR(st.st_mode);
  out->size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  out->write_time = file_time_of(st.st_mtim);
  return true;
}

}  // namespace plat
