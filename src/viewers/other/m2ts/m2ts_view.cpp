// The transport stream viewer: the structure check decides whether the file
// is printed; the unit count and the PID table last for the whole run.
#include "kit/json.h"
#include "viewers/other/m2ts/m2ts.h"
#include "viewers/other/m2ts/m2ts_parts.h"

int m2ts_view(FileView* fv) {
  const ByteView file = fv->bytes();
  if (file.empty()) return 0;
  if (!m2ts_check(file)) return 0;
  if (json_mode()) json().take("m2ts");
  M2tsFileFacts facts;
  const int result = m2ts_walk(file, facts);
  if (json_mode()) m2ts_json(file, facts, m2ts_run());
  return result;
}

void m2ts_reset() {
  M2tsRun& run = m2ts_run();
  run.giM2tsUnits = 0;
  pid_reset(run.gPidTable);
}
