// The telephone list over the input as the dispatcher offers it, then the end
// step of the run, which sorts what was collected (the frame forgets the list
// before every input). The first byte chooses the verbosity (bit 0: 1 or 9,
// where every tidied line, form and sorted entry prints) and the options
// (bits 1 to 4: no extra entries, passwords shown, 123ABC counted as a
// family name, see tails); bit 5 offers the file twice, as two inputs of one run.
#include "harness.h"
#include "kit/work.h"
#include "viewers/records/phonelist/phone_list.h"

namespace {

constexpr int kLevels[] = {1, 9};

bool prepare(uint8_t mode, fuzz::ModeFile& file) {
  WorkRec* w = gpWork;
  w->gbDoExtra = !(mode & 2);
  w->gbChkPWD = !(mode & 4);
  w->gbIgnoreMNU = !(mode & 8);
  w->gbUseSee = (mode & 16) != 0;
  file.passes = (mode & 32) ? 2 : 1;
  return true;
}

const fuzz::ModeByte kHarness{"phonelist", kLevels, prepare, nullptr, 0, phone_list_end};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
