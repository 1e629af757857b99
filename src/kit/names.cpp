// The flag walker of the name tables.
#include "kit/names.h"

#include <cstdio>

#include "kit/output.h"

namespace {

// A row names a flag of `bits` when every bit of its value is set there.
constexpr bool row_set(const NameRow& r, uint32_t bits) { return r.value != 0 && (bits & r.value) == r.value; }

}  // namespace

uint32_t print_flags(NameTable table, uint32_t bits, TableFormat<const char*> format) {
  uint32_t rest = bits;
  for (const NameRow& r : table) {
    if (!row_set(r, bits)) continue;
    out_format(format, r.text);
    rest &= ~r.value;
  }
  return rest;
}

uint32_t flags_text(NameTable table, uint32_t bits, const char* separator, char* out, size_t room) {
  uint32_t rest = bits;
  size_t len = 0;
  if (room != 0) out[0] = '\0';
  for (const NameRow& r : table) {
    if (!row_set(r, bits)) continue;
    if (len + 1 < room) {
      const int n = std::snprintf(out + len, room - len, "%s%s", len != 0 ? separator : "", r.text);
      if (n > 0) len += static_cast<size_t>(n);
      if (len >= room) len = room - 1;
    }
    rest &= ~r.value;
  }
  return rest;
}
