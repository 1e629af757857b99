// Life of the work record.
#include "kit/work.h"

#include <cstdlib>
#include <cstring>

WorkRec* gpWork = nullptr;

bool alloc_work() {
  gpWork = static_cast<WorkRec*>(std::calloc(1, sizeof(WorkRec)));
  if (gpWork == nullptr) return false;
  // Zero is a real descriptor here: the handle slots start out as the null
  // handle, so nothing can be written to standard input before they are set.
  gpWork->ghStdOut = kNoHandle;
  gpWork->ghOutFile = kNoHandle;
  gpWork->fv.hFile = kNoHandle;
  return true;
}

void set_work_defaults() {
  WorkRec* w = gpWork;
  w->verbosity = 1;
  w->gbShowOffset = w->gbShowHex = w->gbShowAscii = 1;
  w->gdwBegin = 0;
  w->gdwEnd = kEndOfFile;
  w->giMinLength = 5;
  w->gbDoExtra = w->gbChkPWD = w->gbIgnoreMNU = 1;
  w->gbUseSee = 0;
  w->gbGifUsePalette = 1;
  std::strcpy(w->gcRgbOutName, "temprgb6.bmp");
  w->ghOutFile = kNoHandle;
  w->fv.hFile = kNoHandle;
}

void free_work() {
  if (gpWork == nullptr) return;
  std::free(gpWork->gpBlockList);
  gpWork->gpBlockList = nullptr;
  for (int i = 0; i < gpWork->giInputCount; ++i) {
    std::free(gpWork->gpInputNames[i]);
    gpWork->gpInputNames[i] = nullptr;
  }
  std::free(static_cast<void*>(gpWork->gpInputNames));
  gpWork->gpInputNames = nullptr;
  gpWork->giInputCount = gpWork->giInputRoom = 0;
  std::free(gpWork);
  gpWork = nullptr;
}
