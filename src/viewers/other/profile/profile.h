// The editor profile viewer (-prof): the dispatcher's entry.
#pragma once

#include "kit/work.h"

// Explores a SYNEDIT profile: its lead blocks, their sets of items and its
// brace items, then the verdict. Returns 0 in every case, so that the file
// is then printed by the dispatcher's next candidate, as a rule the hex dump.
int profile_view(FileView* fv);
