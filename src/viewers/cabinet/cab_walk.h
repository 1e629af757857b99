// The records of one cabinet in file order, read from its whole mapping: the
// header, then the folders, then the files, each kept up to the first damage,
// with what the damage is and where it lies. The walk follows the rules of
// the listing's own library, so that both find the same cabinets sound and
// the same ones damaged.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/byteview.h"
#include "platform/fdi.h"
#include "viewers/cabinet/cab_format.h"

struct CabRecords {
  CFHEADER header;  // meaningful when `cabinet` is set
  std::vector<CFFOLDER> folders;
  std::vector<CFFILE> files;  // their names point into the walked view
  // The fixed part of the header is that of a cabinet of the known version.
  bool cabinet = false;
  // What stopped the walk (FDIERROR_NONE: nothing did) and where it lies.
  FDIERROR verdict = FDIERROR_NONE;
  uint64_t damage_at = 0;
};

// Walks the cabinet that `file` holds whole into `out`.
void cab_walk(ByteView file, CabRecords& out);
