// The transport stream viewer (-m2ts): the dispatcher's entry and the reset
// of the unit count and the PID table that it keeps for the whole run.
#pragma once

#include "kit/work.h"

// Checks the file's packet structure and prints it packet by packet; 0 for
// an empty file or one that fails the check (the dispatcher then offers it
// to its next candidate), else 1.
int m2ts_view(FileView* fv);
// Forgets the run's unit count and PID table.
void m2ts_reset();
