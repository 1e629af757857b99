// The registration hooks of the image dump.
#include "viewers/executable/image_family.h"

#include "kit/work.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_run.h"

void image_family_reset() { image_run() = ImageRun(); }

void image_family_select_all() {
  gpWork->gbObj = 1;
  for (const ImageOptionRow* r = kImageOptionTable; r->setter != nullptr; ++r) r->setter(1);
  // The import trail reads the file system (the image's directory and PATH);
  // sweep and fuzz runs stay with the bytes they are given.
  image_options().gbFollowImports = 0;
}
