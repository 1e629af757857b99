// The PPM converter over the input as the dispatcher offers it; its bitmap
// goes to the private directory of the family's fuzz runs. The first byte
// chooses the verbosity (bit 0: 0 or 1); the rest is the file.
#include "harness.h"

namespace {

constexpr int kLevels[] = {0, 1};
const fuzz::ModeByte kHarness{"ppm", kLevels};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
