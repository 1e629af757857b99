// The fixed table viewer: the precheck, the search for record lengths, and
// the report when a length besides the whole file explains it.
#include "kit/json.h"
#include "kit/output.h"
#include "viewers/records/vostable/vos_parts.h"
#include "viewers/records/vostable/vos_table.h"

int vos_table_view(FileView* fv) {
  // The viewer reads the mapping only; a view without one is not a file.
  if (fv == nullptr || fv->hMapping == 0 || fv->pszName == nullptr || fv->pData == nullptr || fv->dwLength == 0)
    return 0;
  if (!vos_precheck(*fv)) return 0;
  VosCandidates list;
  if (!list.allocate(fv->size32())) {
    out_line("YOW!!! Memory FAILED!!!!!!!");
    return 0;
  }
  vos_find_lengths(fv->bytes(), list);
  if (list.used() < 2) {
    out_text("This file only has ONE block that conforms to VOS table form!\r\n");
    vos_json_note("This file only has ONE block that conforms to VOS table form!");
    return 0;
  }
  if (!json_mode()) {
    vos_report(list);
  } else if (!json().taken()) {
    json().take("vostable");
    vos_json(list);
  }
  return 1;
}
