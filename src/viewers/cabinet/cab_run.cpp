// The cabinet family's state for the run: made with the library, closed by
// the reset, gone with the library.
#include "viewers/cabinet/cab_run.h"

#include "viewers/cabinet/cab_list.h"

namespace {

CabRun* g_cab_run = nullptr;

// Closes every file a listing left open.
void close_open_files(CabRun& run) {
  for (CabOpenFile& f : run.files)
    if (f.fd != plat::kNoHandle) cab_close(f.fd);
}

}  // namespace

CabRun* cab_run() { return g_cab_run; }

void cab_run_start(const CabLibrary& lib) {
  if (g_cab_run == nullptr) g_cab_run = new CabRun{};
  g_cab_run->library = lib;
}

void cab_run_end() {
  if (g_cab_run == nullptr) return;
  close_open_files(*g_cab_run);
  delete g_cab_run;
  g_cab_run = nullptr;
}

void cab_reset() {
  if (g_cab_run != nullptr) close_open_files(*g_cab_run);
}
