// The listing of a global or local colour table: its heading, its entries
// four to a line, the work record's colour entries and the special indexes
// that the transparent translation takes.
#include <cstdio>

#include "kit/output.h"
#include "viewers/pictures/gif_state.h"

void gif_list_colours(ByteView entries, int count, GifColourTable* table) {
  table->count = count;
  table->teal = table->black = table->white = -1;
  out_message("COLOUR TABLE - Count of RGBs = %d (%d Bytes)\r\n", count, 3 * count);
  char line[4 * 17 + 3];
  int used = 0;
  for (int i = 0; i < count && i < 4; ++i) used += std::snprintf(line + used, sizeof line - used, "Ind.  Colour     ");
  out_message("%s\r\n", line);
  used = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t r = u8(entries, uint64_t{3} * i), g = u8(entries, uint64_t{3} * i + 1),
                  b = u8(entries, uint64_t{3} * i + 2);
    table->red[i] = r;
    table->green[i] = g;
    table->blue[i] = b;
    if (r == 0 && g == 128 && b == 128) table->teal = i;
    if (r == 0 && g == 0 && b == 0) table->black = i;
    if (r == 255 && g == 255 && b == 255) table->white = i;
    gpWork->gdwColourTable[i] =
        static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16);
    used += std::snprintf(line + used, sizeof line - used, "%3X(%3d,%3d,%3d) ", i, r, g, b);
    if (i % 4 == 3 || i == count - 1) {
      out_message("%s\r\n", line);
      used = 0;
    }
  }
}
