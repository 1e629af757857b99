// The WAVE viewer over the input as the dispatcher offers it. The first byte
// chooses the verbosity (1; 2 for the samples in hex; 3 for their range; 8
// and 9 for the frequency table; 0 for the silent check); the rest is the
// file. An input that begins with "RIFF" is the file itself, at verbosity 1.
#include "harness.h"

namespace {

constexpr int kLevels[] = {1, 2, 3, 8, 9, 0, 1, 9};
// A file that starts as a RIFF file (a fixture as seed) is taken whole.
const fuzz::ModeByte kHarness{"wav", kLevels, nullptr, "RIFF", 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
