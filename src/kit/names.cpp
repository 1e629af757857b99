// The flag walker of the name tables.
#include "kit/names.h"

#include "kit/output.h"

uint32_t print_flags(NameTable table, uint32_t bits, TableFormat<const char*> format) {
  uint32_t rest = bits;
  for (const NameRow& r : table) {
    if (r.value == 0 || (bits & r.value) != r.value) continue;
    out_format(format, r.text);
    rest &= ~r.value;
  }
  return rest;
}
