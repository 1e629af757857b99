// The registration of the viewer families. One row per dispatcher slot, in
// the fixed order in which the viewers are offered a file; the dispatcher, the
// reset of run-wide state between inputs of the fuzz frame, the fuzz harnesses
// and the corruption sweep are all built from these rows, so a family joins
// by filling in its row (src/driver/dispatch.cpp) and nothing else.
#pragma once

#include <cstddef>

#include "kit/work.h"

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
  void (*reset)();       // clears the state the family keeps from file to file; may be null
  void (*select)();      // sets the switches of a sweep or fuzz run; null: the flag alone
  const char* switches;  // the command-line switches that select, for messages
};

// The rows in dispatch order.
struct ViewerRows {
  const ViewerRow* rows;
  size_t count;
  const ViewerRow* begin() const { return rows; }
  const ViewerRow* end() const { return rows + count; }
};
ViewerRows viewer_rows();

// The viewers that the input expander hands a name before anything is mapped
// (-cab, -shp): they open and read the file themselves, so they have no slot
// among the rows, and the harnesses and the sweep reach them through files on
// disk. The expander offers the name to those whose switch is set, in this
// order, until one ends it; a name that none ended is mapped and dispatched.
struct NamedViewer {
  const char* family;  // fuzz/fuzz_FAMILY.cpp and tests/fixtures/FAMILY/
  int WorkRec::*flag;  // the switch field that selects the viewer
  int (*view)(const char* name);
  Ends ends;
  void (*select)();      // sets the switches of a sweep or fuzz run; null: the flag alone
  const char* switches;  // for messages
};
struct NamedViewers {
  const NamedViewer* rows;
  size_t count;
  const NamedViewer* begin() const { return rows; }
  const NamedViewer* end() const { return rows + count; }
};
NamedViewers named_viewers();
// The named viewer of a family, or null.
const NamedViewer* named_viewer(const char* family);
// Sets the switches of a named viewer as its sweep and fuzz runs use them.
void select_named_viewer(const NamedViewer& viewer);

// The first row of a family that has a viewer, or null.
const ViewerRow* viewer_family(const char* family);
// Sets the switches of a row as its sweep and fuzz runs use them.
void select_viewer(const ViewerRow& row);
// Clears the run-wide state of every family (the fuzz frame, between inputs).
void reset_viewer_state();
