// The argument reader: each argument becomes an option, an input name or a
// response file of further arguments, left to right, once.
#pragma once

#include <cstdint>

// Handles arguments 1 to count-1 (element 0 is never looked at); the echo
// buffer (or null) collects the command echo. Returns 0.
int read_arguments(int count, char** args, char* echo);

int digits_only(const char* text);
uint32_t read_ulong(const char* text);
int echo_width(const char* text);

// Adds one input name (a copy); the run ends when the table is full.
void add_input_name(const char* name);

void parse_block_list(const char* sw, const char* text);
void parse_image_options(const char* text, const char* sw);
