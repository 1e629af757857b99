// The DVD project list viewer (-sonic): the dispatcher's entry and the reset
// of the column widths that it keeps for the whole run.
#pragma once

#include "kit/work.h"

// Checks the source list of a Sonic DVD project and prints one line per
// entry; 0 when the check fails (the dispatcher then offers the file to its
// next candidate), else 1.
int sonic_view(FileView* fv);
// Forgets the column widths of the run.
void sonic_reset();
