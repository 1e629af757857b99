// Name tables and flag tables: every enum and bit set that a viewer prints is
// an array of {value, text} rows, looked up by one function and printed by one
// flag walker, so no viewer spells a chain of ifs for its names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/table_format.h"

struct NameRow {
  uint32_t value;
  const char* text;
};

// A view of a row array; built from the array itself, so its count cannot drift.
struct NameTable {
  const NameRow* rows = nullptr;
  size_t count = 0;

  constexpr NameTable() noexcept = default;
  template <size_t N>
  constexpr NameTable(const NameRow (&r)[N]) noexcept : rows(r), count(N) {}

  constexpr const NameRow* begin() const { return rows; }
  constexpr const NameRow* end() const { return rows + count; }
};

// The text of the first row with the value, or `fallback` when no row has it.
constexpr const char* name_of(NameTable table, uint32_t value, const char* fallback) {
  for (const NameRow& r : table)
    if (r.value == value) return r.text;
  return fallback;
}

// The text at `index` of a plain list of texts (a table indexed from 0), or
// `fallback` past its end.
template <size_t N>
constexpr const char* name_at(const char* const (&texts)[N], uint64_t index, const char* fallback) {
  return index < N ? texts[index] : fallback;
}

// Prints `format` (one %s) once for every row whose bits are all set in
// `bits`, in the table's order; returns the bits that no printed row names.
uint32_t print_flags(NameTable table, uint32_t bits, TableFormat<const char*> format);
// The same rows as text: their texts joined by `separator` into `out` (cut to
// room - 1 characters and a NUL); returns the bits that no row names.
uint32_t flags_text(NameTable table, uint32_t bits, const char* separator, char* out, size_t room);
