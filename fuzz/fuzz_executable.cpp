// The image dump over the input as the dispatcher hands it over, with every
// option letter on (A and each flag), so that every walk of the headers and
// the linkage tables runs.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ViewerRow* g_row = viewer_family("executable");
  fuzz::run_viewer(*g_row, data, size);
  return 0;
}
