/*
 * Computes for each byte value the hex digits and text character that dump lines copy instead of
 * formatting.
 */
#include "dump/dump_tables.h"

#include "kit/text_scan.h"

namespace dump {

static constexpr Tables make_tables() {
  Tables t{};
  const char* up = "0123456789ABCDEF";
  const char* lo = "0123456789abcdef";
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    t.hex_upper[b][0] = up[b >> 4];
    t.hex_upper[b][1] = up[b & 15];
    t.hex_upper[b][2] = ' ';
    // Four-byte copies leave this second blank as the gap after a line's 8th byte.
    t.hex_upper[b][3] = ' ';
    t.hex_lower[b][0] = lo[b >> 4];
    t.hex_lower[b][1] = lo[b & 15];
    t.text[b] = is_printable_byte(static_cast<uint8_t>(b)) ? static_cast<char>(b) : '.';
  }
  return t;
}

// Built at compile time (constinit): nothing can throw.
// NOLINTNEXTLINE(cert-err58-cpp)
constinit const Tables kTables = make_tables();

}  // namespace dump
