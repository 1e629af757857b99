// What the image dump keeps for the whole run: its option flags, the text of
// the options line and the import trail, in one object reached through
// image_run() alone. The family's reset (the -lib and executable rows) gives
// all of it its first state again.
#pragma once

#include "viewers/executable/image_options.h"
#include "viewers/executable/import_trail.h"

struct ImageRun {
  ImageOptions options;
  char options_text[40] = {};  // the letters of the options line
  ImportTrail trail;
};

// The image dump's state of this run.
ImageRun& image_run();
