// The -cab listing: the cabinet library loaded once for the run, one listing
// per cabinet through the library's notifications, and the trace of the
// cabinet's set at higher verbosity.
#pragma once

#include <cstdint>

#include "platform/fdi.h"

// 1 when the library is ready: loaded, and its four entry points found.
int cab_load_library();
// Unloads the library when it is loaded.
void cab_free_library();

struct CabListing;

// Closes what a listing left open (the fuzz frame, between inputs); the
// library stays loaded.
void cab_reset();

// Lists one cabinet; 1 on success, 0 after "DIRCAB failed".
int cab_list(const char* name);
// The same into a listing of the caller's, which starts afresh and holds the
// counts and texts of the cabinet and of its trace afterwards.
int cab_list_into(const char* name, CabListing& list);
// The listing's notification callback, whose user pointer (n->pv) is the
// CabListing; it always answers 0.
intptr_t cab_notify(FDINOTIFICATIONTYPE type, FDINOTIFICATION* n);
// The trace of the set of the cabinet just listed, whose own file name is
// `own_name`; 1 when both directions were traced.
int cab_trace_chain(CabListing& list, const char* own_name);

// The text of an FDIERROR code.
const char* fdi_error_name(int code);

// For the sweep and the harnesses: the library loaded and -cab set, as the
// command line would leave them, at the verbosity that prints every line.
void cab_select();
