// The files this run has read. A file the run derives from its inputs (the
// sorted telephone list) must never take the place of one of them, whatever
// name reaches it, so every input offered to a record viewer is noted here by
// its device and inode.
#pragma once

#include "driver/work.h"
#include "platform/platform.h"

// Notes the open file of the view (nothing for a view without a handle).
void note_run_input(const FileView* fv);
bool is_run_input(const plat::FileIdentity& id);
void forget_run_inputs();
