// The image dump's state of the run.
#include "viewers/executable/image_run.h"

ImageRun& image_run() {
  static ImageRun run;
  return run;
}
