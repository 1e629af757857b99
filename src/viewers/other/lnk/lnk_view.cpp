// The shell link viewer: the marker check, then the text runs, the header
// fields, the item list and the location block, in that order; in the JSON
// form the same records, and the string data and extra data behind them.
#include "kit/json.h"
#include "kit/output.h"
#include "viewers/other/lnk/lnk.h"
#include "viewers/other/lnk/lnk_parts.h"

int lnk_view(FileView* fv) {
  // A link is read in 32 bits, a larger file as far as its first 4 GB.
  const ByteView file = fv->bytes().sub(0, fv->size32());
  const ShellLinkHeader header = decode_link_header(file);
  if (!lnk_check_header(file, header)) return 0;
  if (json_mode()) {
    lnk_json(file, header);
    return 1;
  }
  list_ascii_runs(file);
  list_utf16_runs(file);
  lnk_header_lines(file, header, decode_header_tail(file));
  out_message("Output Item Sets ...\r\n");
  uint64_t stop = 0;
  if (!lnk_item_walk(file, header.LinkFlags, &stop)) return 1;
  if (!lnk_has_location(file, stop)) return 1;
  lnk_location(file, decode_location(file, stop + 2));
  return 1;
}
