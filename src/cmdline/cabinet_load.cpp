// The cabinet interface is part of the program itself, so loading it never
// fails; the cabinet layer sets itself up here.
#include "cmdline/cabinet_load.h"

int load_cabinet_library() { return 1; }
