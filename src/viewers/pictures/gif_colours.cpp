// The listing of a global or local colour table: its heading, its entries
// four to a line, and the work record's colour entries.
#include <cstdio>

#include "kit/output.h"
#include "viewers/pictures/gif_state.h"

void gif_list_colours(const GifColourTable& table) {
  const int count = table.count;
  out_message("COLOUR TABLE - Count of RGBs = %d (%d Bytes)\r\n", count, 3 * count);
  char line[4 * 17 + 3];
  int used = 0;
  for (int i = 0; i < count && i < 4; ++i) used += std::snprintf(line + used, sizeof line - used, "Ind.  Colour     ");
  out_message("%s\r\n", line);
  used = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t r = table.red[i], g = table.green[i], b = table.blue[i];
    gpWork->gdwColourTable[i] =
        static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16);
    used += std::snprintf(line + used, sizeof line - used, "%3X(%3d,%3d,%3d) ", i, r, g, b);
    if (i % 4 == 3 || i == count - 1) {
      out_message("%s\r\n", line);
      used = 0;
    }
  }
}
