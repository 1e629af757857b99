// The tar viewer over the input as the dispatcher offers it, with the state
// that the viewer keeps for a whole run reset for every input. The first byte
// chooses the verbosity; the rest is the file.
#include "driver/input.h"
#include "harness.h"
#include "viewers/tar/tar.h"

namespace {

struct Ctx {
  const uint8_t* data;
  size_t size;
};

void body(void* p) {
  auto* c = static_cast<Ctx*>(p);
  if (c->size < 1) return;
  gpWork->verbosity = (c->data[0] & 1) ? 5 : 1;
  gpWork->gbTar = 1;
  fuzz::InputFile file(c->data + 1, c->size - 1);
  if (FileView* fv = file.view()) tar_view(fv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tar_reset();
  Ctx c{data, size};
  fuzz::run(body, &c);
  tar_reset();
  return 0;
}
