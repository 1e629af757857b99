// The import trail (option F): the DLLs that the dumped images import, found
// in the first image's own directory and along PATH and dumped in turn,
// until no new name turns up.
#pragma once

// The trail step, run last in every image dump; it does nothing unless F is
// on and no trail step is running already (the images it dumps run it too).
void import_trail();
// Forgets everything of a trail that ended without its closing report.
void import_trail_reset();
