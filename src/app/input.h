// Input names, the file view and the dispatch of each file to the viewers.
#pragma once

#include <cstddef>

#include "kit/work.h"

// Handles one input name: opens it, or expands its wildcard, or tells where
// its path first goes wrong.
void expand_input(const char* name);
// Sizes, maps, dispatches and unmaps one open file.
void process_file(const char* name, Handle file);
// The viewers in their fixed order, then the default dump.
void dispatch_file(FileView* fv);

Handle open_read(const char* name, Handle* slot, int read_write);
long read_bytes(Handle file, void* buf, size_t count);
int has_wildcard(const char* name);
// Copies the name cut after its last '/' or '\\' (never the first character)
// and returns the length kept; 0 and an empty destination without one.
size_t path_dir(char* dest, size_t size, const char* name);
