// The shell link viewer (-lnk): the dispatcher's entry.
#pragma once

#include "kit/work.h"

// Prints a Windows shell link; 0 when the file does not start with the link
// marker (the dispatcher then offers it to its next candidate), else 1.
int lnk_view(FileView* fv);
