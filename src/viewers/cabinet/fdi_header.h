// Inside the FDI library: the header of a cabinet read and checked against
// the file, from the fixed part through the reserve sizes and the names of
// its neighbours in a set to the places of its folder and file records.
#pragma once

#include <cstdint>

#include "viewers/cabinet/cab_format.h"
#include "viewers/cabinet/fdi_context.h"

struct FdiLayout {
  CFHEADER header;       // its reserve sizes zeros when it holds none; its texts empty
  uint64_t folders_at;   // the first CFFOLDER
  uint64_t folder_size;  // one CFFOLDER with its reserve
  char prev_cabinet[kCabNameMax + 1];
  char prev_disk[kCabNameMax + 1];
  char next_cabinet[kCabNameMax + 1];
  char next_disk[kCabNameMax + 1];
};

// Starts the source and reads the fixed part: FDIERROR_NOT_A_CABINET without
// the signature, FDIERROR_UNKNOWN_CABINET_VERSION for a version other than
// 1.3, FDIERROR_CORRUPT_CABINET when the file is too short for the header.
FDIERROR fdi_read_fixed_header(FdiSource& src, CFHEADER* h);

// The whole header, with every offset and count checked against the file:
// the reserve sizes, the names, the folder records (each folder's data must
// begin inside the file) and room for the file records.
FDIERROR fdi_read_layout(FdiSource& src, FdiLayout* layout);
