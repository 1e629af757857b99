// The editor profile viewer over the input as the dispatcher offers it (the
// viewer always lets the file go on to the hex dump). The first byte chooses
// whether the file has an empty name (bit 0); the rest is the file.
#include <vector>

#include "app/input.h"
#include "harness.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t mode = data[0];
  select_viewer(*viewer_family("profile"));
  std::vector<uint8_t> bytes(data + 1, data + size);
  fuzz::InputFile file(bytes.data(), bytes.size());
  if (FileView* fv = file.view()) {
    if (mode & 1) fv->pszName = "";
    dispatch_file(fv);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
