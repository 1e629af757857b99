// The tar viewer over the input as the dispatcher offers it (the frame resets
// the state that the viewer keeps for a whole run before every input). The first byte
// chooses the verbosity (bit 0) and whether every block of the file gets a
// valid header checksum first (bit 1), so that mutated headers reach the
// decoding instead of stopping at the checksum test; the rest is the file.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/input.h"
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

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t mode = data[0];
  gpWork->verbosity = (mode & 1) ? 5 : 1;
  select_viewer(*viewer_family("tar"));
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (mode & 2) fix_checksums(bytes);
  fuzz::InputFile file(bytes.data(), bytes.size());
  if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
