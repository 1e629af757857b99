// The state of the shapefile family, in one object for the run: the files
// that shapelib holds through the mapped file services, and its default
// services for its error report. The library's services carry no pointer of
// the caller, so they reach the object through shp_run(); shp_reset empties
// it between inputs.
#pragma once

#include <shapefil.h>

#include <cstdint>
#include <memory>

#include "kit/mapped_file.h"

// A file the library opened: its mapping and the position of the next read.
struct ShpHeldFile {
  MappedFile map;
  uint64_t pos = 0;
};

struct ShpRun {
  // The .shp the library holds, and the last .shx it opened (kept after the
  // library closes it), for the index check.
  const ShpHeldFile* shapes = nullptr;
  const ShpHeldFile* index = nullptr;
  std::unique_ptr<ShpHeldFile> kept_index;
  // The library's default services, for its error report.
  SAHooks library_hooks{};
};

// The family's state for the run.
ShpRun& shp_run();
