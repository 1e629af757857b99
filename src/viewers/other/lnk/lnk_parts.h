// The parts of the shell link viewer: the header check and the header
// fields, the text-run listings, the item list, the location block and the
// text helpers they share. The file is little-endian; offsets count from
// its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "kit/byteview.h"
#include "viewers/other/lnk/lnk_records.h"

// The fixed header: HeaderSize at 0 (0x4C), LinkCLSID at 4, LinkFlags at 20.
constexpr uint64_t kLinkFlagsAt = 20;
// The first field that the item list and the header lines no longer cover.
constexpr uint64_t kHeaderLinesEnd = 92;
// LinkFlags bit 0: the shell item id list (the published LinkTargetIDList)
// follows the header at offset 76.
constexpr uint32_t kHasIdList = 0x01;

// The marker check with its messages; 1 when the file is taken.
int lnk_check_header(ByteView file, const ShellLinkHeader& header);
// The header fields from the class identifier to offset 92, then the hex
// listing of the rest of the file.
void lnk_header_lines(ByteView file, const ShellLinkHeader& header, const LinkHeaderTail& tail);
// Appends the value in binary ("0101B", "<no bits>") to text (capacity size).
void bits_text(char* text, size_t size, uint32_t value);
// The seven flag texts of LinkFlags and the residual bits.
void lnk_flag_lines(uint32_t flags);
// Appends the FILETIME as a local date and time to text (capacity size).
void filetime_text(char* text, size_t size, uint64_t file_time);

// The text runs of the whole file, each handed on as it is found: the runs
// of printable bytes (offset and length in bytes) and the runs of UTF-16
// units with a zero high byte (offset and length in units).
using RunSink = std::function<void(uint64_t at, uint64_t length)>;
void walk_ascii_runs(ByteView file, const RunSink& on_run);
void walk_utf16_runs(ByteView file, const RunSink& on_run);
// The two text-run listings over the whole file.
void list_ascii_runs(ByteView file);
void list_utf16_runs(ByteView file);

// The item walk, each item handed on. Returns false when the walk ran off
// the end of the file; else *stop is the position where it stopped: the
// location block begins 2 bytes after it.
using ItemSink = std::function<void(const ItemID& item)>;
bool lnk_walk_items(ByteView file, uint32_t flags, uint64_t* stop, const ItemSink& on_item);
// The walk with its lines (nothing more is printed after a false result).
bool lnk_item_walk(ByteView file, uint32_t flags, uint64_t* stop);
// True when the location block's header words lie inside the file, 2 bytes
// after the point where the item walk stopped.
inline bool lnk_has_location(ByteView file, uint64_t stop) { return stop + 30 < file.size; }
// The location block with its volume, network and path parts.
void lnk_location(ByteView file, const LinkLocation& location);

// The JSON form of a link that the marker check took.
void lnk_json(ByteView file, const ShellLinkHeader& header);

// False when the pointer lies beyond the end of the file; else *cut is the
// length cut to what the file still holds from the pointer.
bool file_span(ByteView file, uint64_t at, uint64_t length, uint64_t* cut);

// Prints the hex text of [at, at + length) with file offsets: lines of 16
// bytes joined by CR LF, no line end after the last; with `pad` a short last
// line is filled out with blanks.
void print_hex_text(ByteView file, uint64_t at, uint64_t length, bool pad);

// True when the UTF-16LE unit at `at` lies in the file, its high byte is 0
// and its low byte printable (0x20 to 0x7E).
bool printable_unit(ByteView file, uint64_t at);

// Converts UTF-16LE units to UTF-8 into dest (capacity cap, NUL-terminated):
// from `count` units at `at`, as many whole characters as fit; an unpaired
// surrogate becomes '?'. Returns the number of units taken (a pair is taken
// whole or not at all), so that a caller can go on where a cut left off.
uint64_t utf16_to_utf8(ByteView file, uint64_t at, uint64_t count, char* dest, size_t cap);
// Prints `count` UTF-16LE units at `at` as UTF-8 through a working buffer of
// cap bytes (at least 8), piece by piece, never splitting a character.
void print_utf16(ByteView file, uint64_t at, uint64_t count, char* buffer, size_t cap);
