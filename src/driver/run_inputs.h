// The inputs of the run that a derived file (a converted bitmap, the sorted
// telephone list) must not replace: every file the run has opened so far,
// the file at hand, and the input names still to come (wildcards expanded).
#pragma once

#include "driver/work.h"

// Notes an open input file; the driver notes every file it maps.
void note_run_input(const FileView* fv);
// True when `name` reaches the same file (device and inode) as an input.
bool is_run_input(const char* name, const FileView* current);
// Forgets the inputs noted so far.
void run_inputs_reset();
