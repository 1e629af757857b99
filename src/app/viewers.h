// The registration of the viewer families. One row per viewer, in the fixed
// order in which the viewers are offered an input: first those that take the
// input's name before anything is mapped, then the slots of the dispatcher.
// The dispatcher, the named viewers' turn in the input expander, the
// switches that only turn a family on, the reset of run-wide state between
// inputs of the fuzz frame, the end of the run, the fuzz harnesses and the
// corruption sweep are all built from these rows, so a family joins by
// filling in its row (src/app/dispatch.cpp) and nothing else.
#pragma once

#include <cstddef>

#include "cmdline/switch_table.h"
#include "kit/run_inputs.h"
#include "kit/work.h"

// How a viewer's result ends the dispatch.
enum class Ends {
  Always,     // the dispatch ends whatever the viewer returns
  OnZero,     // 0 ends it; nonzero goes on
  OnNonzero,  // nonzero ends it; 0 goes on
  VosRule,    // nonzero ends it; 0 too when the name came from a wildcard or with -ddo
};

struct ViewerRow {
  const char* family = nullptr;  // fuzz/fuzz_FAMILY.cpp and tests/fixtures/FAMILY/; null: none of its own
  int WorkRec::*flag = nullptr;  // the switch field that selects the viewer
  // A viewer of the mapped file, handed it by the dispatcher in its slot.
  int (*view)(FileView*) = nullptr;
  // A viewer that opens and reads the input itself (-cab, -shp): the input
  // expander hands it the name before anything is mapped, and a name that no
  // such viewer ended is mapped and dispatched. The harnesses and the sweep
  // reach it through files on disk. A row with neither viewer is a slot not
  // filled yet and is passed over.
  int (*view_named)(const char* name) = nullptr;
  Ends ends = Ends::OnNonzero;
  void (*reset)() = nullptr;   // clears the state the family keeps from file to file
  void (*select)() = nullptr;  // sets the switches of a sweep or fuzz run; null: the flag alone
  void (*end)() = nullptr;     // the family's step at the end of the run, switch set or not
  // The family's step once an input's turn is over and its JSON document
  // written, switch set or not: the files the viewer found to read after the
  // input (the import trail's), each in a document of its own.
  void (*after_input)() = nullptr;
  // The files the viewer reads beside an input of a name, while its switch
  // is set: the registry of the run's inputs guards them as well.
  CompanionNames companions = nullptr;
  // The switch that does nothing but set the flag; none when its word is null.
  FamilySwitch plain = {};
  const char* switches = nullptr;  // the command-line switches that select, for messages
};

// The rows in their order.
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
// True when a viewer's result ends the dispatch (or the named viewers' turn).
bool ends_dispatch(Ends ends, int result);
// Hands the rows' companion names to the registry of inputs and their plain
// switches to the command line; once per run, before the arguments are read.
void install_viewer_hooks();
// The family a row's viewer belongs to (a second row of a family's viewer
// names it through the first), or null.
const char* row_family(const ViewerRow& row);
// Clears the run-wide state of every family (the fuzz frame, between inputs).
void reset_viewer_state();
// The end-of-run step of every row, in row order.
void end_viewers();
// The after-input step of every row, in row order.
void after_input_steps();
