// The state of the cabinet family, in one object for the run: the library
// loaded once for the run and the files its services hold open, then the
// counts and texts of the cabinet being listed and of the trace of its set,
// which start afresh for each cabinet (cab_reset). The library's file
// services carry no pointer of the caller, so they reach the object through
// cab_run(); the listing and the trace hand it on by reference, and to their
// notification callbacks as the user pointer of the copy walk.
#pragma once

#include <cstdint>

#include "kit/work.h"
#include "platform/platform.h"
#include "viewers/cabinet/cab_library.h"

// A file the open service has opened and not yet closed: its descriptor, the
// read-only mapping of its bytes and the position of the next read.
struct CabOpenFile {
  int fd = plat::kNoHandle;
  const uint8_t* base = nullptr;
  uint64_t size = 0;
  uint64_t pos = 0;
};

constexpr int kCabOpenFiles = 8;

// The cabinet listed and the trace of its set. The total is 64-bit, since a
// cabinet's files may add up to more than 4 GB.
struct CabListing {
  int giCabFiles = 0;     // file notices
  int giCabPartials = 0;  // partial-file notices
  int giCabNextCabs = 0;  // next-cabinet notices
  int giCabInfos = 0;     // cabinet-information notices
  uint64_t gdwCabTotal = 0;
  // from the cabinet information of the listed cabinet
  uint32_t gdwCabSize = 0;
  int gbCabHasPrev = 0, gbCabHasNext = 0;
  char gcCabDir[kPathField] = {};  // the directory of the cabinet, with its separator
  // where a continued file starts (the last partial-file notice), and the
  // next cabinet (the last cabinet-information notice)
  char gcCabPrevName[kNameField] = {}, gcCabPrevDisk[kNameField] = {};
  char gcCabNextName[kNameField] = {}, gcCabNextDisk[kNameField] = {};
  // the trace: the path of the cabinet traced and the links it reports
  char gcCabTracePath[kPathField] = {};
  char gcCabTracePrev[kNameField] = {}, gcCabTraceNext[kNameField] = {};
};

struct CabRun {
  CabLibrary library{};
  bool loaded = false;
  CabOpenFile files[kCabOpenFiles];
  CabListing list;
};

// The family's state for the run.
CabRun& cab_run();
