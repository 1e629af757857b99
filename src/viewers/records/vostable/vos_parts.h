// The parts of the fixed table viewer: the precheck of the file, the search
// for record lengths that explain it, and the report of what was found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/byteview.h"
#include "kit/heap_block.h"
#include "kit/work.h"

// One record length that explains the file: `size` bytes per record, `count`
// records (a pair of the candidate list).
struct VosCandidate {
  uint32_t size = 0;
  uint32_t count = 0;
};

// True when the file can be measured: more than 2 bytes, below 4 GB, fully
// mapped, and ending in CR LF. Otherwise prints the reason (verbosity 1 or
// more) and returns false.
bool vos_precheck(const FileView& fv);

// The candidate list of one file: pair 0 is the whole file as one record,
// then every record length found, in increasing order.
class VosCandidates {
 public:
  // Room for the pairs the file can hold; false when memory is short.
  bool allocate(uint32_t length);
  // Adds a pair while there is room.
  void add(uint32_t size, uint32_t count);
  size_t used() const { return used_; }
  const VosCandidate& operator[](size_t i) const { return pairs_[i]; }

 private:
  HeapBlock<VosCandidate> pairs_;
  size_t used_ = 0;
};

// Finds every record length i (2 <= i < length of the file) at which every
// multiple of i ends in CR LF, and adds (i, length / i) in increasing order.
void vos_find_lengths(ByteView file, VosCandidates& list);

// For candidate k: the ratio to it of the count of every earlier candidate
// (from pair 1 on) whose count is a whole multiple of its own, in order.
std::vector<uint32_t> vos_multiples(const VosCandidates& list, size_t k);
// How many candidates (from pair 2 on) are such simple multiples.
size_t vos_simple_multiples(const VosCandidates& list);

// The closing verdict for `candidates` candidates of which `multiples` are
// simple multiples, as one line without its line end.
std::string vos_verdict(size_t candidates, size_t multiples);

// Prints the candidates besides pair 0 and the closing line; there is at
// least one.
void vos_report(const VosCandidates& list);
// Writes the same as the JSON account of the table.
void vos_json(const VosCandidates& list);

// A verdict that the file is no table: its text (lines joined by a blank) as
// a diagnostic of the JSON form.
void vos_json_note(const char* text);
