// The bitmap dump over the input as the dispatcher offers it. The first byte
// chooses the dump mode (its low two bits: 0, 1, 2 or 3, which dumps as 0)
// and the verbosity (bit 2); the rest is the file.
#include "app/input.h"
#include "harness.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  gpWork->giBmpMode = data[0] & 3;
  gpWork->verbosity = (data[0] & 4) ? 3 : 1;
  select_viewer(*viewer_family("bmp"));
  fuzz::InputFile file(data + 1, size - 1);
  if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
