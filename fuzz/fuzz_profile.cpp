// The editor profile viewer over the input as the dispatcher offers it (the
// viewer always lets the file go on to the hex dump). The first byte chooses
// whether the file has an empty name (bit 0); the rest is the file.
#include "harness.h"

namespace {

bool prepare(uint8_t mode, fuzz::ModeFile& file) {
  if (mode & 1) file.name = "";
  return true;
}

const fuzz::ModeByte kHarness{"profile", {}, prepare};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
