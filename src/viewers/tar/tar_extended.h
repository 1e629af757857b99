// What the three parts of the extended-header code share: the record syntax
// and the holder (tar_extended_records.cpp), the keyword table with its value
// parsers (tar_extended_keywords.cpp) and the global records that last for
// the run (tar_extended_global.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/byteview.h"
#include "viewers/tar/tar_state.h"

// ---- record syntax and the holder ----

// Called with the keyword and the value of each record, both NUL-terminated
// for the call, and the value's length.
using XhHandler = void (*)(void* data, const char* keyword, const char* value, size_t length);

// One record at *pos: "LEN KEYWORD=VALUE\n". False at the end of the records
// or on an error (whose message is printed unless the records are quiet).
bool xh_record(TarExtHeader& h, uint64_t* pos, XhHandler handler, void* data);

// A holder of the records alone, as the walk's holder would hold them after
// the header block.
void xh_holder_of(TarExtHeader& h, ByteView records);

// Set while the probe works out a member's size from its records: nothing is
// printed and nothing outside the member is touched.
bool xh_quiet();
struct XhQuietRecords {
  bool was;
  XhQuietRecords();
  ~XhQuietRecords();
};
// Messages that were counted instead of printed while the records were quiet.
uint64_t xh_silenced();

// ---- keyword table ----

using XhParser = void (*)(TarMemberValues& m, const char* keyword, const char* value, size_t length);

struct XhKeywordRow {
  const char* keyword;
  XhParser parser;
};

const XhKeywordRow* xh_find(const char* keyword);
// Keywords that are known and have no effect at all.
bool xh_ignored(XhParser parser);
// Parsers that set their fields from the value alone, whatever the member
// holds; the map parsers depend on the map's counts and are not among them.
bool xh_sets_alone(XhParser parser);

// The global records in their order, then the member's own records.
void xh_apply_records(TarMemberValues& m, const XhRecords& globals, TarExtHeader& own);
