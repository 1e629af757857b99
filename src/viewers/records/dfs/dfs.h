// The position dataset viewer (-dfs): the dispatcher's entry.
#pragma once

#include "kit/work.h"

// Checks a DFS dataset's header and record chain, counts its records by type
// and lists every record with its position. 1 when the file was listed
// completely; 0 when it is not a DFS dataset (the dispatcher then offers it
// to its next candidate).
int dfs_view(FileView* fv);
