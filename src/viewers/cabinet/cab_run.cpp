// The cabinet family's state for the run, and its reset.
#include "viewers/cabinet/cab_run.h"

#include "viewers/cabinet/cab_list.h"

CabRun& cab_run() {
  static CabRun run;
  return run;
}

void cab_reset() { cab_run().list = CabListing{}; }
