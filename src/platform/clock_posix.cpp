// The system clock.
#include <ctime>

#include "platform/clock.h"

namespace plat {

int64_t now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace plat
