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

// What the viewer keeps for the whole run: the widest source path and
// second text seen by any check of the run. The row's reset forgets them.
struct SonicRun {
  uint32_t giSonicPathWidth = 0;
  uint32_t giSonicTextWidth = 0;
};
SonicRun& sonic_run();
// Columns are padded to the widths, but never beyond what a scratch text
// holds, so that one long path does not pad every line of a list.
constexpr uint32_t kSonicWidestColumn = 271;

// The header: the signature and the number of entries.
struct SONIC_HEADER {
  static constexpr uint64_t kSize = kSonicHeader;
  uint64_t offset = 0;
  uint32_t signature = 0;
  uint32_t count = 0;
};
// Decodes the header of a file of at least kSonicHeader bytes (fields past
// the end of a shorter one read as 0).
SONIC_HEADER decode_sonic_header(ByteView file);

// One entry of the source list: the length and text of the source path, the
// length and text of the second text. `offset` is where its first length lies.
struct SONIC_ENTRY {
  uint64_t offset = 0;
  uint32_t path_length = 0;
  ByteView path;  // the source path, at offset + 4
  uint32_t text_length = 0;
  ByteView text;  // the second text, after the second length
  uint64_t text_offset() const { return offset + 4 + path_length + 4; }
};

// The size tests of the header, each failure with its message.
bool sonic_size_tests(ByteView file);
// Walks the entries from the end of the header with every test and its
// message, raises the column widths and hands each good entry to
// on_entry(entry, ctx); false at the first entry that fails a test.
bool sonic_walk(ByteView file, void (*on_entry)(const SONIC_ENTRY&, void*), void* ctx);

// The first pass: the size tests, the signature line, the walk (each good
// entry handed to on_entry when it is given). 1 or 0.
int sonic_check(ByteView file, void (*on_entry)(const SONIC_ENTRY&, void*) = nullptr, void* ctx = nullptr);
// The second pass: the count, the column header and one line per entry.
int sonic_list(FileView* fv);
// Blanks after a text of `length` characters up to a column of `width`
// (itself capped at the widest column).
void sonic_pad(size_t length, uint32_t width);
// What a source path names on this machine, looked up by its exact name.
struct SonicLookup {
  bool found = false;
  bool is_dir = false;
  uint64_t size = 0;        // a file's size
  uint64_t write_time = 0;  // the found entry's last write, as a file time
};
SonicLookup sonic_lookup(const char* path);
// One entry's line: the path, its second text (empty below verbosity 9), and
// what the path is on this machine.
void sonic_entry_line(const char* path, const char* text);
// The JSON account of a project: its header, the entries the check read (each
// with what its path names here) and whether the list was whole.
struct SonicListed {
  SONIC_ENTRY entry;
  SonicLookup lookup;
};
void sonic_json(const SONIC_HEADER& header, const SonicListed* entries, size_t count, bool whole);
