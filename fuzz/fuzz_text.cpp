// The two text views with their options: the first two bytes choose -aa, the
// minimum length, -Xu and the begin offset; the rest is the file.
#include "dump/text_extract.h"
#include "harness.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const uint8_t* d = data;
  WorkRec* w = gpWork;
  w->gbAsciiOnly = 1;
  w->gbAlphaNum = d[0] & 1;
  w->gbUnicode = (d[0] >> 1) & 1;
  w->giMinLength = d[0] >> 2;  // 0 to 63: 0 takes every run
  w->gdwBegin = d[1] == 0xFF ? 0xFFFFFFFFu : d[1];
  fuzz::InputFile file(d + 2, size - 2);
  if (FileView* fv = file.view()) {
    text_extract_view(fv);
    stream_ascii_view(fv->bytes(), fv->dwLength);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
