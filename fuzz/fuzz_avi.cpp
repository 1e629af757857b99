// The AVI viewer over the input as the dispatcher offers it. The first byte
// chooses the verbosity (0, 1, 3 for the colour entries of a video format,
// or 9 for the lines of the recognition pass); the rest is the file. An
// input that begins with "RIFF" is the file itself, at verbosity 1.
#include <cstring>

#include "app/input.h"
#include "harness.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  // A file that starts as a RIFF file (a fixture as seed) is taken whole.
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) {
    gpWork->verbosity = 1;
    select_viewer(*viewer_family("avi"));
    fuzz::InputFile whole(data, size);
    dispatch_file(whole.view());
    return;
  }
  static const int kVerbosity[] = {1, 3, 9, 0};
  gpWork->verbosity = kVerbosity[data[0] & 3];
  select_viewer(*viewer_family("avi"));
  fuzz::InputFile file(data + 1, size - 1);
  if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
