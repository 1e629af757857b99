// The address book over the input as the dispatcher offers it. The first byte
// chooses the verbosity (0, 1 or 9: the item annotations); the rest is the
// file. A book the walk gives up on goes on to the hex dump, as in a run.
#include "harness.h"

namespace {

constexpr int kLevels[] = {1, 9, 0, 1};
const fuzz::ModeByte kHarness{"addressbook", kLevels};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
