// The fixed table viewer over the input as the dispatcher offers it. The
// first byte chooses whether the file gets a CR LF at its end (bit 0), so
// that mutated files get past the precheck to the search for lengths,
// whether the run is quiet (bit 1) and whether -ddo is given (bit 2); the
// rest is the file.
#include <vector>

#include "app/input.h"
#include "harness.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t mode = data[0];
  gpWork->verbosity = (mode & 2) ? 0 : 1;
  select_viewer(*viewer_family("vostable"));
  if (mode & 4) gpWork->gbVosOnly = 1;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (mode & 1) {
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  fuzz::InputFile file(bytes.data(), bytes.size());
  if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
