// Response files: '@name' arguments whose lines are read as further arguments.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"

// Reads the file and hands its arguments to read_arguments with the same echo.
void read_response_file(const char* name, char* echo);
// The arguments of a response file still to come, for the checks made before
// it is read (an output file against the inputs it names): only a regular
// file within the size limit is read, and nothing is printed; false when it
// cannot be read so. *id is the file's identity.
bool peek_response_file(const char* name, std::vector<std::string>* args, plat::FileIdentity* id);
// Forgets the chain of files being read (a fresh run in tests and fuzzing).
void response_files_reset();
// The same for bytes already in memory (tests and fuzzing): they are split as
// a response file of that name would be.
void read_response_data(const char* name, const char* data, size_t size, char* echo);
