// The cabinet library is part of the program itself (viewers/cabinet/), so
// loading it finds its four entry points and does not fail; a failure would
// take the load-failure path of -cab ("ERROR: Unable to load CABINET.DLL!").
#include "cmdline/cabinet_load.h"

#include "viewers/cabinet/cab_list.h"

int load_cabinet_library() { return cab_load_library(); }
