// The shell link viewer: the marker check, then the text runs, the header
// fields, the item list and the location block, in that order.
#include "kit/output.h"
#include "viewers/other/lnk/lnk.h"
#include "viewers/other/lnk/lnk_parts.h"

namespace {

// The location block's header words must lie inside the file, 2 bytes
// after the point where the item walk stopped.
constexpr uint64_t kLocationRoom = 30;

}  // namespace

int lnk_view(FileView* fv) {
  // A link is read in 32 bits, a larger file as far as its first 4 GB.
  const ByteView file = fv->bytes().sub(0, fv->size32());
  if (!lnk_check_header(file)) return 0;
  list_ascii_runs(file);
  list_utf16_runs(file);
  lnk_header_lines(file);
  out_message("Output Item Sets ...\r\n");
  uint64_t stop = 0;
  if (!lnk_item_walk(file, &stop)) return 1;
  if (stop + kLocationRoom >= file.size) return 1;
  lnk_location(file, stop + 2);
  return 1;
}
