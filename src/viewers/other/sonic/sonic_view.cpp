// The DVD project list viewer: the whole list is checked first, and listed
// only when every entry passed; the column widths last for the whole run.
#include "kit/output.h"
#include "viewers/other/sonic/sonic.h"
#include "viewers/other/sonic/sonic_parts.h"

int sonic_view(FileView* fv) {
  // A project list is read in 32 bits, a larger file as far as its first 4 GB.
  if (sonic_check(fv->bytes().sub(0, fv->size32()))) return sonic_list(fv);
  out_text("WARNING: This does NOT appear to be a SONIC DVD project file!\r\n");
  out_text("         Will proceed with normal HEX dump of the file...\r\n");
  return 0;
}

void sonic_reset() { sonic_run() = SonicRun{}; }
