// Which cuts and writes the sweep makes. Near the start of a file, where the
// headers are, every length and every offset is taken; further in, a spread of
// points whose number does not grow with the file, so that a large fixture
// costs about as much as a small one.
#include "sweep_mutants.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace sweep {

namespace {

constexpr uint64_t kDense = 64;   // every length and offset below this
constexpr uint64_t kSpread = 96;  // points further in

// The lengths 1..63, then kSpread lengths spread up to the size, the size less one
// among them.
std::set<uint64_t> cut_lengths(uint64_t size) {
  std::set<uint64_t> at;
  for (uint64_t n = 1; n < std::min(size, kDense + 1); ++n) at.insert(n);
  if (size > kDense) {
    for (uint64_t i = 1; i <= kSpread; ++i) at.insert(kDense + (size - kDense) * i / (kSpread + 1));
    at.insert(size - 1);
  }
  at.erase(size);
  return at;
}

// Every offset below kDense, then kSpread offsets spread over the rest, each
// with its 4-aligned neighbour, since fields mostly sit on aligned offsets.
std::set<uint64_t> write_offsets(uint64_t size) {
  std::set<uint64_t> at;
  for (uint64_t o = 0; o < std::min(size, kDense); ++o) at.insert(o);
  if (size > kDense) {
    for (uint64_t i = 0; i < kSpread; ++i) {
      uint64_t o = kDense + (size - kDense) * i / kSpread;
      at.insert(o);
      at.insert(o & ~uint64_t{3});
    }
  }
  return at;
}

uint32_t read_field(const std::vector<uint8_t>& f, uint64_t off, unsigned width, bool big) {
  uint32_t v = 0;
  for (unsigned i = 0; i < width; ++i) {
    unsigned shift = big ? 8 * (width - 1 - i) : 8 * i;
    v |= static_cast<uint32_t>(f[off + i]) << shift;
  }
  return v;
}

uint32_t mask(unsigned width) { return width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1; }

}  // namespace

std::vector<Mutant> mutants_of(const std::vector<uint8_t>& file) {
  const uint64_t size = file.size();
  std::vector<Mutant> out;
  for (uint64_t n : cut_lengths(size)) out.push_back({Mutant::Cut, n, 0, false, 0});
  for (uint64_t off : write_offsets(size)) {
    for (unsigned width : {1u, 2u, 4u}) {
      if (off + width > size) continue;
      for (bool big : {false, true}) {
        if (width == 1 && big) continue;
        const uint32_t m = mask(width);
        const uint32_t orig = read_field(file, off, width, big);
        std::set<uint32_t> values;
        // The hostile values, narrowed to the field: 0, the largest signed,
        // the smallest signed, all ones; then the value there plus and minus one.
        // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): width is 1, 2 or 4
        for (uint32_t v : {0u, 0x7FFFFFFFu >> (32 - 8 * width), 0x80000000u >> (32 - 8 * width), m}) values.insert(v);
        values.insert((orig + 1) & m);
        values.insert((orig - 1) & m);
        // Sizes: the file's own size and its neighbours, in 32-bit fields.
        if (width == 4)
          for (uint64_t s : {size - 1, size, size + 1}) values.insert(static_cast<uint32_t>(s));
        values.erase(orig);
        for (uint32_t v : values) out.push_back({Mutant::Write, off, width, big, v});
      }
    }
  }
  return out;
}

void apply(const std::vector<uint8_t>& file, const Mutant& m, std::vector<uint8_t>& out) {
  if (m.kind == Mutant::Cut) {
    out.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(m.offset));
    return;
  }
  out = file;
  for (unsigned i = 0; i < m.width; ++i) {
    unsigned shift = m.big_endian ? 8 * (m.width - 1 - i) : 8 * i;
    out[m.offset + i] = static_cast<uint8_t>(m.value >> shift);
  }
}

std::string describe(const Mutant& m) {
  char text[64];
  if (m.kind == Mutant::Cut)
    std::snprintf(text, sizeof text, "cut at %llu", static_cast<unsigned long long>(m.offset));
  else
    std::snprintf(text, sizeof text, "%s%u %#x at %llu", m.width == 1 ? "u" : (m.big_endian ? "be" : "le"), 8 * m.width,
                  m.value, static_cast<unsigned long long>(m.offset));
  return text;
}

}  // namespace sweep
