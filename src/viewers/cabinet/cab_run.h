// The state of the cabinet family: what lives from the loading of the
// library to its release (the library's entry points and the files its
// services hold open), and what belongs to the listing of one cabinet (the
// counts and texts of the cabinet and of the trace of its set).
//
// The run's part is made when the library is loaded and goes when it is
// released (the row's end-of-run step); the row's reset closes what an
// interrupted listing left open. The library's file services carry no
// pointer of the caller, so they reach it through cab_run(). A listing owns
// its CabListing and hands it on by reference, and to the notification
// callbacks as the user pointer of the copy walk.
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
  CabOpenFile files[kCabOpenFiles];
};

// The family's state while the library is loaded; null before and after.
CabRun* cab_run();
// Makes the state with the library just loaded (or hands an existing one the
// library); ends it, closing what is still open.
void cab_run_start(const CabLibrary& lib);
void cab_run_end();
