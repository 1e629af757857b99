// The tar viewer over the input as the dispatcher offers it (the frame resets
// the state that the viewer keeps for a whole run before every input). The first byte
// chooses the verbosity (bit 0) and whether every block of the file gets a
// valid header checksum first (bit 1), so that mutated headers reach the
// decoding instead of stopping at the checksum test; the rest is the file.
#include <cstdio>
#include <cstring>
#include <vector>

#include "harness.h"

namespace {

// Writes the checksum that the header test accepts into every whole block
// that is not all zeros (a zero block must stay one).
void fix_checksums(std::vector<uint8_t>& bytes) {
  for (size_t at = 0; at + 512 <= bytes.size(); at += 512) {
    uint8_t* b = bytes.data() + at;
    unsigned sum = 0;
    for (size_t i = 0; i < 512; ++i) sum += b[i];
    if (sum == 0) continue;
    std::memset(b + 148, ' ', 8);
    sum = 0;
    for (size_t i = 0; i < 512; ++i) sum += b[i];
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06o", sum & 0777777u);
    std::memcpy(b + 148, digits, 7);  // six digits and a NUL, the blank stays
  }
}

constexpr int kLevels[] = {1, 5};

bool prepare(uint8_t mode, fuzz::ModeFile& file) {
  if (mode & 2) fix_checksums(file.bytes);
  return true;
}

const fuzz::ModeByte kHarness{"tar", kLevels, prepare};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
