// The default dump with its options: the first bytes of the input choose the
// switches, the rest is the file.
#include <cstdlib>

#include "driver/input.h"
#include "harness.h"

namespace {

struct Ctx {
  const uint8_t* data;
  size_t size;
};

void body(void* p) {
  auto* c = static_cast<Ctx*>(p);
  if (c->size < 6) return;
  const uint8_t* d = c->data;
  WorkRec* w = gpWork;
  w->gbShowOffset = d[0] & 1;
  w->gbShowHex = (d[0] >> 1) & 1;
  w->gbShowAscii = (d[0] >> 2) & 1;
  w->gbOffsetNumber = (d[0] >> 3) & 1;
  w->gbRemoveParity = (d[0] >> 4) & 1;
  w->gbDwords = (d[0] >> 5) & 1;
  w->gbSwapDwords = (d[0] >> 6) & 1;
  w->gbStdOutFailed = (d[0] >> 7) & 1;
  w->gdwBegin = d[1];
  w->gdwEnd = d[2] == 0xFF ? 0xFFFFFFFFu : d[2] * 4u;
  w->verbosity = d[3] & 3;
  if (d[4] & 1) {
    auto* list = static_cast<BlockEntry*>(calloc(3, sizeof(BlockEntry)));
    list[0] = {static_cast<uint32_t>(d[4] >> 1) + 1, static_cast<uint32_t>(d[5] & 7) + 1};
    list[1] = {static_cast<uint32_t>(d[5] >> 3) + 1, 1};
    w->gpBlockList = list;  // released with the work record
  }
  fuzz::InputFile file(d + 6, c->size - 6);
  if (FileView* fv = file.view()) dispatch_file(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Ctx c{data, size};
  fuzz::run(body, &c);
  return 0;
}
