// The time now, for the stamps that the viewers write into their lines.
#pragma once

#include <cstdint>

namespace plat {

// Seconds since 1970.
int64_t now_seconds();

}  // namespace plat
