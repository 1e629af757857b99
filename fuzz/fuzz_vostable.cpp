// The fixed table viewer over the input as the dispatcher offers it. The
// first byte chooses whether the file gets a CR LF at its end (bit 0), so
// that mutated files get past the precheck to the search for lengths,
// whether the run is quiet (bit 1) and whether -ddo is given (bit 2); the
// rest is the file.
#include "harness.h"
#include "kit/work.h"

namespace {

constexpr int kLevels[] = {1, 1, 0, 0};

bool prepare(uint8_t mode, fuzz::ModeFile& file) {
  if (mode & 4) gpWork->gbVosOnly = 1;
  if (mode & 1) {
    file.bytes.push_back('\r');
    file.bytes.push_back('\n');
  }
  return true;
}

const fuzz::ModeByte kHarness{"vostable", kLevels, prepare};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
