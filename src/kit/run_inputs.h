// The inputs of the run that a derived file (a converted bitmap, the sorted
// telephone list) must not replace: every file the run has opened so far,
// the file at hand, and the input names still to come (wildcards expanded).
#pragma once

#include <string>
#include <vector>

#include "kit/work.h"

// The files a viewer reads beside an input of the given name (the index of a
// shapefile, say), when its switch is set; an application sets it once.
using CompanionNames = std::vector<std::string> (*)(const char* name);
void set_companion_names(CompanionNames names);

// Notes an open input file; the driver notes every file it maps, the argument
// reader every response file.
void note_run_input(const FileView* fv);
void note_run_input_file(Handle file);
// Notes the file a name reaches (a file a viewer names without reading it,
// such as a source of a DVD project list).
void note_run_input_name(const char* name);
// True when `name` reaches the same file (device and inode) as an input.
bool is_run_input(const char* name, const FileView* current);
// True when the input name (every match of a wildcard in it) reaches the file
// that `name` reaches.
bool input_name_reaches(const char* input, const char* name);
// True when the open file is the output file of -O.
bool is_output_file(Handle file);
// Forgets the inputs noted so far.
void run_inputs_reset();
