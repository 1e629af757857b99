// The system clock.
#include "platform/clock.h"

#include <ctime>

namespace plat {

int64_t now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace plat
