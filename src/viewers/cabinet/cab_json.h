// The JSON form of the cabinet listing (-json): the records of the cabinet
// (its header, folders and files, from the record walk) and the trace of its
// set, and the listing's failures as diagnostics where the walk found the
// damage.
#pragma once

#include <cstdint>

#include "platform/fdi.h"
#include "viewers/cabinet/cab_walk.h"

// Where a failure of the listing lies: known when the record walk found the
// damage behind it.
struct CabPlace {
  bool known = false;
  uint64_t offset = 0;
};

// The place of a failure the library reported in the cabinet test (the fixed
// part of the header), or in the copy walk with its code: where the walk
// found the same failure.
CabPlace cab_test_place(const CabWalk& walk);
CabPlace cab_copy_place(const CabWalk& walk, int code);

// Prints a failure line of the listing; in JSON mode it is a diagnostic too,
// at its place when that is known (a warning or error line that the output
// channel takes by itself is not added twice).
void cab_report(CabPlace place, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The cabinet's records as the walk hands them out: "header", "folders",
// "files".
void cab_json_records(CabWalk& walk);

// The trace of the set, as it goes: "set": {"previous": [...], "first",
// "next": [...], "last"}, each array holding the cabinets reached in that
// direction in the order they were reached. A trace that stops leaves the
// rest out.
void cab_json_set_open();
void cab_json_traced(const char* name, const FDICABINETINFO& info);
void cab_json_set_first(const char* name);
void cab_json_set_last(const char* name);
