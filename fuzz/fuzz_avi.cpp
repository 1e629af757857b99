// The AVI viewer over the input as the dispatcher offers it. The first byte
// chooses the verbosity (0, 1, 3 for the colour entries of a video format,
// or 9 for the lines of the recognition pass); the rest is the file. An
// input that begins with "RIFF" is the file itself, at verbosity 1.
#include "harness.h"

namespace {

constexpr int kLevels[] = {1, 3, 9, 0};
// A file that starts as a RIFF file (a fixture as seed) is taken whole.
const fuzz::ModeByte kHarness{"avi", kLevels, nullptr, "RIFF", 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
