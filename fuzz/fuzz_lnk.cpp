// The shell link viewer over the input as the dispatcher offers it. The
// first byte chooses whether the header size and the class identifier of a
// link are written over the start of the file (bit 0), so that mutated files
// get past the marker check to the walks; the rest is the file.
#include <cstring>

#include "harness.h"

namespace {

constexpr uint8_t kMarker[20] = {0x4C, 0x00, 0x00, 0x00, 0x01, 0x14, 0x02, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

bool prepare(uint8_t mode, fuzz::ModeFile& file) {
  if ((mode & 1) && file.bytes.size() >= sizeof kMarker) std::memcpy(file.bytes.data(), kMarker, sizeof kMarker);
  return true;
}

const fuzz::ModeByte kHarness{"lnk", {}, prepare};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
