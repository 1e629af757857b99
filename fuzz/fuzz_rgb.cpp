// The SGI RGB converter over the input as the dispatcher offers it; its
// bitmap goes to the private directory of the family's fuzz runs. The first
// byte chooses whether the bitmap is written at all (bit 0 clear: no output
// name, as -rgb:0 gives); the rest is the file.
#include "harness.h"
#include "kit/work.h"

namespace {

bool prepare(uint8_t mode, fuzz::ModeFile&) {
  if ((mode & 1) == 0) gpWork->gcRgbOutName[0] = '\0';
  return true;
}

const fuzz::ModeByte kHarness{"rgb", {}, prepare};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
