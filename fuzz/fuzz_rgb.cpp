// The SGI RGB converter over the input as the dispatcher offers it; its
// bitmap goes to the private directory of the family's fuzz runs. The first
// byte chooses whether the bitmap is written at all (bit 0 clear: no output
// name, as -rgb:0 gives); the rest is the file.
#include "app/input.h"
#include "harness.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  select_viewer(*viewer_family("rgb"));
  if ((data[0] & 1) == 0) gpWork->gcRgbOutName[0] = '\0';
  fuzz::InputFile file(data + 1, size - 1);
  if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
