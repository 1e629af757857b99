// Response files: '@name' arguments whose lines are read as further arguments.
#pragma once

#include <cstddef>

// Reads the file and hands its arguments to read_arguments with the same echo.
void read_response_file(const char* name, char* echo);
// Forgets the chain of files being read (a fresh run in tests and fuzzing).
void response_files_reset();
// The same for bytes already in memory (tests and fuzzing): they are split as
// a response file of that name would be.
void read_response_data(const char* name, const char* data, size_t size, char* echo);
