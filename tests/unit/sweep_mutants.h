// The damaged copies of one fixture that the corruption sweep feeds to the
// viewers: cuts at many lengths and hostile values written over bytes and
// 16- and 32-bit fields (both byte orders) at many offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sweep {

struct Mutant {
  enum Kind { Cut, Write } kind;
  uint64_t offset;  // the length of a cut, the place of a write
  unsigned width;   // 1, 2 or 4 bytes; 0 for a cut
  bool big_endian;
  uint32_t value;
};

// Every cut and write for a file of this content; none equals the original.
std::vector<Mutant> mutants_of(const std::vector<uint8_t>& file);
// The damaged copy (into out, which is resized).
void apply(const std::vector<uint8_t>& file, const Mutant& m, std::vector<uint8_t>& out);
// "cut at 17", "le32 0x80000000 at 60", for failure messages.
std::string describe(const Mutant& m);

}  // namespace sweep
