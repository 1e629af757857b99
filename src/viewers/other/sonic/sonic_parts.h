// The parts of the DVD project list viewer: the file layout, the walk over
// the entries with every test and its message (shared by the check and the
// listing), and the entry line. All integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/byteview.h"
#include "kit/work.h"

// The header: the signature, 28 bytes not read, the number of entries; then
// the entries, each a 32-bit length and its text, twice.
constexpr uint32_t kSonicSignature = 0xBB00BB00u;
constexpr uint64_t kSonicCountAt = 32;
constexpr uint64_t kSonicHeader = 36;      // the header block
constexpr uint64_t kSonicFirstBlock = 40;  // the header and the first length

// The widest source path and second text seen by any check of the run.
extern uint32_t giSonicPathWidth;
extern uint32_t giSonicTextWidth;
// Columns are padded to the widths, but never beyond what a scratch text
// holds, so that one long path does not pad every line of a list.
constexpr uint32_t kSonicWidestColumn = 271;

struct SonicEntry {
  ByteView path;  // the source path
  ByteView text;  // the second text
};

// The size tests of the header, each failure with its message.
bool sonic_size_tests(ByteView file);
// Walks the entries from the end of the header with every test and its
// message, raises the column widths and hands each good entry to
// on_entry(entry, ctx); false at the first entry that fails a test.
bool sonic_walk(ByteView file, void (*on_entry)(const SonicEntry&, void*), void* ctx);

// The first pass: the size tests, the signature line, the walk. 1 or 0.
int sonic_check(ByteView file);
// The second pass: the count, the column header and one line per entry.
int sonic_list(FileView* fv);
// Blanks after a text of `length` characters up to a column of `width`
// (itself capped at the widest column).
void sonic_pad(size_t length, uint32_t width);
// One entry's line: the path, its second text (empty below verbosity 9), and
// what the path is on this machine.
void sonic_entry_line(const char* path, const char* text);
