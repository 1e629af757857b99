// The telephone list (-g): records of a name, a comma and numbers, folded
// onto one line each, tidied, and collected from every -g file of the run
// together with extra entries under the family names; at the end of the run
// the collected entries are sorted and printed or written to the -go file.
#pragma once

#include "kit/work.h"

// The -g viewer. Always 0: the dispatch ends with it, also for a file that
// is not a telephone list (which prints nothing).
int phone_list_view(FileView* fv);
// The end step of the run: sorts the entries of the whole run and prints or
// writes them; nothing when no entry was collected.
void phone_list_end();
// Forgets the entries and everything else kept for the whole run.
void phone_list_reset();

// For tests: the nth request for memory from now on fails (1 is the next
// one): each working block and each entry added is one request. 0 lets every
// request succeed again.
void phone_list_fail_allocation(long nth);
