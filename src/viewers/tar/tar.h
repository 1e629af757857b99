// The TAR archive viewer: the dispatcher's entry and the reset of the state
// that lives for the whole run (global pax records, column widths, ...).
#pragma once

#include "kit/work.h"

// Probes the file and lists it as a tar archive; nonzero when it was taken.
int tar_view(FileView* fv);
// Forgets everything the viewer keeps from one file to the next.
void tar_reset();
