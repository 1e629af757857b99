// The position dataset viewer over the input as the dispatcher offers it.
// The first byte chooses whether the marker and the true file size are
// written over the header (bit 0), so that mutated files get past the header
// checks to the record chain, and the verbosity (bit 1: 9, with the record
// offsets); the rest is the file.
#include <cstring>
#include <vector>

#include "harness.h"

namespace {

constexpr int kLevels[] = {1, 1, 9, 9};

bool prepare(uint8_t mode, fuzz::ModeFile& file) {
  std::vector<uint8_t>& bytes = file.bytes;
  if ((mode & 1) && bytes.size() >= 8) {
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    const uint8_t header[8] = {'S',
                               'F',
                               'Y',
                               'M',
                               static_cast<uint8_t>(n),
                               static_cast<uint8_t>(n >> 8),
                               static_cast<uint8_t>(n >> 16),
                               static_cast<uint8_t>(n >> 24)};
    std::memcpy(bytes.data(), header, sizeof header);
  }
  return true;
}

const fuzz::ModeByte kHarness{"dfs", kLevels, prepare};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
