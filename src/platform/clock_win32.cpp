// The system clock.
#include <windows.h>

#include "platform/clock.h"

namespace plat {

int64_t now_seconds() {
  FILETIME ft;
  ::GetSystemTimeAsFileTime(&ft);
  const uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // 100 ns ticks since 1601-01-01; 11644473600 s lie between 1601 and 1970.
  return static_cast<int64_t>(ticks / 10000000u) - 11644473600LL;
}

}  // namespace plat
