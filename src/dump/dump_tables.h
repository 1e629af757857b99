// Byte-to-text tables shared by every dump line.
#pragma once

#include <cstdint>

namespace dump {

struct Tables {
  char hex_upper[256][4];  // "0A " followed by a blank: four bytes to copy at once
  char hex_lower[256][2];  // "0a", for offsets
  char text[256];          // the byte itself for 0x20..0x7E, '.' otherwise
};

extern const Tables kTables;

}  // namespace dump
