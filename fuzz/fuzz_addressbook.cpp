// The address book over the input as the dispatcher offers it. The first byte
// chooses the verbosity (0, 1 or 9: the item annotations); the rest is the
// file. A book the walk gives up on goes on to the hex dump, as in a run.
#include "app/input.h"
#include "harness.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  static constexpr int kLevels[] = {1, 9, 0, 1};
  gpWork->verbosity = kLevels[data[0] & 3];
  select_viewer(*viewer_family("addressbook"));
  fuzz::InputFile file(data + 1, size - 1);
  if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
