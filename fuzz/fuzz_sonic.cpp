// The DVD project list viewer over the input as the dispatcher offers it.
// The first byte chooses the verbosity (bit 0: 9, with the second texts) and
// whether the file is offered twice in the run (bit 1), so that the column
// widths of one check carry over to the next listing; the rest is the file.
// (The paths of a listing are looked up by their exact names, which reads
// nothing but the names' entries.)
#include <vector>

#include "app/input.h"
#include "harness.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t mode = data[0];
  gpWork->verbosity = (mode & 1) ? 9 : 1;
  select_viewer(*viewer_family("sonic"));
  std::vector<uint8_t> bytes(data + 1, data + size);
  fuzz::InputFile file(bytes.data(), bytes.size());
  for (int pass = (mode & 2) ? 2 : 1; pass > 0; --pass)
    if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
