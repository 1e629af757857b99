// The bitmap dump over the input as the dispatcher offers it. The first byte
// chooses the dump mode (its low two bits: 0, 1, 2 or 3, which dumps as 0)
// and the verbosity (bit 2); the rest is the file.
#include "harness.h"
#include "kit/work.h"

namespace {

constexpr int kLevels[] = {1, 1, 1, 1, 3, 3, 3, 3};

bool prepare(uint8_t mode, fuzz::ModeFile&) {
  gpWork->giBmpMode = mode & 3;
  return true;
}

const fuzz::ModeByte kHarness{"bmp", kLevels, prepare};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
