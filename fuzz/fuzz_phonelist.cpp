// The telephone list over the input as the dispatcher offers it, then the end
// step of the run, which sorts what was collected (the frame forgets the list
// before every input). The first byte chooses the verbosity (bit 0: 1 or 9,
// where every tidied line, form and sorted entry prints) and the options
// (bits 1 to 4: no extra entries, passwords shown, 123ABC counted as a
// family name, see tails); bit 5 offers the file twice, as two inputs of one run.
#include "app/input.h"
#include "harness.h"
#include "viewers/records/phonelist/phone_list.h"

namespace {

void body(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t mode = data[0];
  WorkRec* w = gpWork;
  w->verbosity = (mode & 1) ? 9 : 1;
  select_viewer(*viewer_family("phonelist"));
  w->gbDoExtra = !(mode & 2);
  w->gbChkPWD = !(mode & 4);
  w->gbIgnoreMNU = !(mode & 8);
  w->gbUseSee = (mode & 16) != 0;
  fuzz::InputFile file(data + 1, size - 1);
  for (int pass = 0; pass < ((mode & 32) ? 2 : 1); ++pass)
    if (FileView* fv = file.view()) dispatch_file(fv);
  phone_list_end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
