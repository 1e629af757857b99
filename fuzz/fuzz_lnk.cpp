// The shell link viewer over the input as the dispatcher offers it. The
// first byte chooses whether the header size and the class identifier of a
// link are written over the start of the file (bit 0), so that mutated files
// get past the marker check to the walks; the rest is the file.
#include <cstring>
#include <vector>

#include "app/input.h"
#include "harness.h"

namespace {

constexpr uint8_t kMarker[20] = {0x4C, 0x00, 0x00, 0x00, 0x01, 0x14, 0x02, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t mode = data[0];
  select_viewer(*viewer_family("lnk"));
  std::vector<uint8_t> bytes(data + 1, data + size);
  if ((mode & 1) && bytes.size() >= sizeof kMarker) std::memcpy(bytes.data(), kMarker, sizeof kMarker);
  fuzz::InputFile file(bytes.data(), bytes.size());
  if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
