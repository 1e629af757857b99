// The registration of the viewer families. One row per dispatcher slot, in
// the fixed order in which the viewers are offered a file; the dispatcher, the
// reset of run-wide state between inputs of the fuzz frame, the fuzz harnesses
// and the corruption sweep are all built from these rows, so a family joins
// by filling in its row (src/driver/dispatch.cpp) and nothing else.
#pragma once

#include <cstddef>

#include "driver/work.h"

// How a viewer's result ends the dispatch.
enum class Ends {
  Always,     // the dispatch ends whatever the viewer returns
  OnZero,     // 0 ends it; nonzero goes on
  OnNonzero,  // nonzero ends it; 0 goes on
  VosRule,    // nonzero ends it; 0 too when the name came from a wildcard or with -ddo
};

struct ViewerRow {
  const char* family;      // fuzz/fuzz_FAMILY.cpp and tests/fixtures/FAMILY/; null: none of its own
  int WorkRec::*flag;      // the switch field that selects the viewer
  int (*view)(FileView*);  // null: the slot is not filled yet and is passed over
  Ends ends;
  void (*reset)();         // clears the state the family keeps from file to file; may be null
  void (*select)();        // sets the switches of a sweep or fuzz run; null: the flag alone
  const char* switches;    // the command-line switches that select, for messages
};

// The rows in dispatch order.
struct ViewerRows {
  const ViewerRow* rows;
  size_t count;
  const ViewerRow* begin() const { return rows; }
  const ViewerRow* end() const { return rows + count; }
};
ViewerRows viewer_rows();

// The first row of a family that has a viewer, or null.
const ViewerRow* viewer_family(const char* family);
// Sets the switches of a row as its sweep and fuzz runs use them.
void select_viewer(const ViewerRow& row);
// Clears the run-wide state of every family (the fuzz frame, between inputs).
void reset_viewer_state();
