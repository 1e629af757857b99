// The DVD project list viewer: the whole list is checked first, and listed
// only when every entry passed; the column widths last for the whole run.
#include "kit/output.h"
#include "viewers/other/sonic/sonic.h"
#include "viewers/other/sonic/sonic_parts.h"

int sonic_view(FileView* fv) {
  if (sonic_check(fv->bytes())) return sonic_list(fv);
  out_text("WARNING: This does NOT appear to be a SONIC DVD project file!\r\n");
  out_text("         Will proceed with normal HEX dump of the file...\r\n");
  return 0;
}

void sonic_reset() {
  giSonicPathWidth = 0;
  giSonicTextWidth = 0;
}
