// The cabinet interface is part of the program itself, so loading it never
// fails. Pending: the cabinet layer is not built yet; when it is, it sets
// itself up here and a failure takes the load-failure path of -cab.
#include "cmdline/cabinet_load.h"

int load_cabinet_library() { return 1; }
