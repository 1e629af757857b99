// The parts of the editor profile viewer: the chain of lead blocks at the
// start of the file, the sets of items those blocks hold, and the brace
// items that follow 30 bytes after the chain. All integers are 16-bit
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/byteview.h"

// The brace area begins this far after the point where the lead chain ended.
constexpr uint64_t kProfileBraceGap = 30;

// One lead block: its length word at `offset`, then `length` bytes of set data.
struct LeadBlock {
  uint64_t offset = 0;
  uint16_t length = 0;
  uint64_t data() const { return offset + 2; }
  uint64_t next() const { return offset + 2 + length; }
};

// Steps along the lead chain from `*at`: true with the block there when it
// counts (its length is not 0 and at least one byte of the file follows it),
// and `*at` moves past it; false at the end of the chain, `*at` left where the
// chain ended and `*inside` telling whether it ended at a length of 0 (rather
// than at the end of the file).
bool lead_block(ByteView file, uint64_t* at, LeadBlock* block, bool* inside);

// The lead chain: its blocks (each printed with `print`), where it ended and how.
struct LeadChain {
  uint64_t sets = 0;
  uint64_t end = 0;
  bool inside = false;
};
LeadChain profile_lead_chain(ByteView file, bool print);

// One item of a set: its text of printable bytes, ended in the file by 0xFF.
struct SetItem {
  uint64_t offset = 0;
  ByteView text;
};
// The items of a lead block's set, in file order: only the first length - 2
// bytes of the block are looked at, and any byte other than a printable one
// or 0xFF ends the set.
std::vector<SetItem> decode_set(ByteView file, const LeadBlock& block);

// The listing of the items of every set; returns the total of items.
uint64_t profile_list_sets(ByteView file);
// The same total without the listing.
uint64_t profile_count_set_items(ByteView file);

// One brace item: a length and its "Begin" text, then, when it lies inside
// the file, a length and its "End" text, the "Type" and a value.
struct BraceItem {
  uint64_t offset = 0;
  uint16_t begin_length = 0;
  ByteView begin;
  bool end_inside = false;  // the End part, the type and the value are in the file
  uint16_t end_length = 0;
  ByteView end;
  uint16_t type = 0;
  uint16_t value = 0;
  uint64_t next() const { return offset + 2 + begin_length + 2 + end_length + 4; }
};
// Decodes the brace item at `at`; false at the end of the area (no length
// there, a length of 0, or a Begin text that does not fit).
bool decode_brace_item(ByteView file, uint64_t at, BraceItem* item);
// Where the brace items start: past the zero words from `area` on.
uint64_t profile_first_brace(ByteView file, uint64_t area);

// Walks the brace items from the start of the brace area, each printed with
// `print`; returns the number of items walked.
uint64_t profile_brace_items(ByteView file, uint64_t area, bool print);

// The JSON account of a file that the walks found to be a profile: its lead
// blocks with their sets, where the chain ended, the brace area and its items.
void profile_json(ByteView file, const LeadChain& chain, uint64_t area);

// Appends the escaped form of a byte (at most 5 characters) to dest at len;
// returns the new length.
size_t profile_escape(uint8_t c, char* dest, size_t len);
