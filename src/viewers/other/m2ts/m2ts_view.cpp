// The transport stream viewer: the structure check decides whether the file
// is printed; the unit count and the PID table last for the whole run.
#include "viewers/other/m2ts/m2ts.h"
#include "viewers/other/m2ts/m2ts_parts.h"

int m2ts_view(FileView* fv) {
  const ByteView file = fv->bytes();
  if (file.empty()) return 0;
  if (!m2ts_check(file)) return 0;
  return m2ts_walk(file);
}

void m2ts_reset() {
  giM2tsUnits = 0;
  pid_reset();
}
