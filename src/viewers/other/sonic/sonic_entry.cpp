// One entry of a project's source list: the path, padded to its column, the
// second text when shown, and what the path names on this machine, looked up
// by its exact name: a directory, a file with its size, or nothing.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kit/formatters.h"
#include "kit/output.h"
#include "kit/run_inputs.h"
#include "platform/entry_lookup.h"
#include "viewers/other/sonic/sonic_parts.h"

void sonic_pad(size_t length, uint32_t width) {
  static constexpr char kBlanks[] =
      "                                                                                                    "
      "                                                                                                    "
      "                                                                       ";
  static_assert(sizeof kBlanks - 1 == kSonicWidestColumn);
  const size_t column = width < kSonicWidestColumn ? width : kSonicWidestColumn;
  if (length < column) out_text(kBlanks + (kSonicWidestColumn - (column - length)));
}

namespace {

// " [FIL] SIZE DATE TIME", " [DIR] ... DATE TIME" or " NOT FOUND!".
void found_text(const SonicLookup& info) {
  if (!info.found) {
    out_text(" NOT FOUND!");
    return;
  }
  char text[96];
  if (info.is_dir) {
    std::snprintf(text, sizeof text, " [DIR]                ");
  } else {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%" PRIu64, info.size);
    std::snprintf(text, sizeof text, " [FIL] %15s", digits_with_commas(digits));
  }
  const size_t len = std::strlen(text);
  std::snprintf(text + len, sizeof text - len, " ");
  date_time_text(text, sizeof text, info.write_time, 1);
  out_text(text);
}

}  // namespace

SonicLookup sonic_lookup(const char* path) {
  SonicLookup found;
  plat::EntryInfo info;
  if (!plat::lookup_entry(path, &info)) return found;
  // A source of the project is an input of the run: no file it writes may
  // replace one.
  if (!info.is_dir) note_run_input_name(path);
  found.found = true;
  found.is_dir = info.is_dir;
  found.size = info.size;
  found.write_time = info.write_time;
  return found;
}

void sonic_entry_line(const char* path, const char* text) {
  out_text(path);
  sonic_pad(std::strlen(path), sonic_run().giSonicPathWidth);
  out_text(" ");
  if (*text != '\0') {
    out_text(text);
    sonic_pad(std::strlen(text), sonic_run().giSonicTextWidth);
  }
  found_text(sonic_lookup(path));
  out_text("\r\n");
}
