// The import trail (option F): the DLLs that the dumped images import, found
// in the first image's own directory and along PATH and dumped in turn,
// until no new name turns up.
#pragma once

#include "viewers/executable/image_util.h"

// The trail step, run last in every image dump; it does nothing unless F is
// on and no trail step is running already (the images it dumps run it too).
// The search starts in the directory of `image`, the first image dumped.
void import_trail(const ImageContext& image);
// Forgets everything of a trail that ended without its closing report.
void import_trail_reset();
