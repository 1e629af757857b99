// The CompuServe address book (-cis, ADDRBOOK.DAT): one line per entry, the
// name and up to two more fields in their columns, user IDs and service
// addresses rewritten as mail addresses.
#pragma once

#include <string_view>

#include "kit/work.h"
#include "viewers/records/bounded_text.h"

// The viewer, read the other way round from most: 0 when every entry was
// printed (the dispatch ends), 1 when the file is not an address book, else
// the number of entries left undone when the walk stopped early.
int cis_view(FileView* fv);

enum class CisKind { Second, Third, Annotation };

// What the viewer keeps: the field and the line being built. The row's reset
// clears them.
struct CisRun {
  FixedText<300> gcCisField;
  FixedText<1024> gcCisLine;
};
CisRun& cis_run();
void cis_reset();

struct CIS_ENTRY;
// Builds an entry's line in the run's line: its fields in their columns, the
// group's member count and, with `with_item`, its item number of `count`.
void cis_entry_line(const CIS_ENTRY& e, int count, bool with_item);

struct CIS_HEADER;
// The JSON form: the file's head, and one entry (inside the "entries" array)
// with its line.
void cis_json_header(const CIS_HEADER& h);
void cis_json_entry(const CIS_ENTRY& e, std::string_view line);

// Rewrites a field in place as a mail address.
void cis_mail_address(TextBuf& text);
// Appends ", " and the text to the line: a second field from column 24 and a
// third from column 48, both as mail addresses; an annotation right after.
void cis_append(TextBuf& text, CisKind kind);
