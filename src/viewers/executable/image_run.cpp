// The image dump's state of the run: the family's one object of static
// storage, made on first use.
#include "viewers/executable/image_run.h"

ImageRun& image_run() {
  static ImageRun g_run;
  return g_run;
}
