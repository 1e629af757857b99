// The image dump over the input as the dispatcher hands it over, with every
// option letter on (A and each flag), so that every walk of the headers and
// the linkage tables runs.
#include "harness.h"
#include "driver/input.h"
#include "viewers/executable/image_options.h"

namespace {

void body(const uint8_t* data, size_t size) {
  for (const ImageOptionRow* r = kImageOptionTable; r->setter != nullptr; ++r) r->setter(1);
  gpWork->gbObj = 1;
  fuzz::InputFile file(data, size);
  if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
