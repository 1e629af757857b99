// What the image dump keeps for the whole run: its option flags and the
// import trail. The family's reset gives both their first state again.
#pragma once

#include "viewers/executable/image_options.h"
#include "viewers/executable/import_trail.h"

struct ImageRun {
  ImageOptions options;
  ImportTrail trail;
};

// The image dump's state of this run.
ImageRun& image_run();
