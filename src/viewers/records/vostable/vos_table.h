// The fixed table viewer (-dd, -ddo): the dispatcher's entry.
#pragma once

#include "kit/work.h"

// Measures a text file of fixed-length records, each ending in CR LF, and
// lists every record length that explains it. 1 when a length besides the
// whole file was found and reported; 0 otherwise (not a table, or no file to
// read), and the dispatcher's rule for -dd then decides whether the file is
// dumped.
int vos_table_view(FileView* fv);
