// The PPM converter over the input as the dispatcher offers it; its bitmap
// goes to the private directory of the family's fuzz runs. The first byte
// chooses the verbosity (bit 0: 0 or 1); the rest is the file.
#include "app/input.h"
#include "harness.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  gpWork->verbosity = data[0] & 1;
  select_viewer(*viewer_family("ppm"));
  fuzz::InputFile file(data + 1, size - 1);
  if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
