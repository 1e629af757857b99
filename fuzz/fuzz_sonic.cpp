// The DVD project list viewer over the input as the dispatcher offers it.
// The first byte chooses the verbosity (bit 0: 9, with the second texts) and
// whether the file is offered twice in the run (bit 1), so that the column
// widths of one check carry over to the next listing; the rest is the file.
// (The paths of a listing are looked up by their exact names, which reads
// nothing but the names' entries.)
#include "harness.h"

namespace {

constexpr int kLevels[] = {1, 9};

bool prepare(uint8_t mode, fuzz::ModeFile& file) {
  file.passes = (mode & 2) ? 2 : 1;
  return true;
}

const fuzz::ModeByte kHarness{"sonic", kLevels, prepare};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
