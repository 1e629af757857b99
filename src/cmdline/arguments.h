// The argument reader: each argument becomes an option, an input name or a
// response file of further arguments, left to right, once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/work.h"

// The longest input name taken: a longer one could never be opened.
constexpr size_t kMaxInputName = 4095;
// The longest argument read at all: every name and option fits in it, and so
// does any message that quotes it.
constexpr size_t kMaxArgument = 8191;

// Handles arguments 1 to count-1 (element 0 is never looked at); the echo
// buffer (or null) collects the command echo. Returns 0.
int read_arguments(int count, char** args, char* echo);

int digits_only(const char* text);
// The first unsigned decimal number of the text, 0 when there is none; a
// number past the 32-bit range gives 0xFFFFFFFF.
uint32_t read_ulong(const char* text);
// The same for a file offset (-B, -E), which may pass 4 GB: the whole 64-bit
// range, past it the top value.
uint64_t read_offset(const char* text);
int echo_width(const char* text);

// Adds one input name (a copy); the table grows as memory allows, and the run
// ends when it cannot.
void add_input_name(const char* name);
// True when an argument not yet read (at any level of the walk: the command
// line and the response files being read) names an input, or a response file,
// that reaches the file `name` reaches; a wildcard's matches count.
bool later_argument_reaches(const char* name);

// Copies len characters of text into a name field of the work record; a name
// that does not fit ends the run (code 1) rather than being cut.
void copy_name(char* field, size_t size, const char* text, size_t len, const char* what);

void parse_block_list(const char* sw, const char* text);
void parse_image_options(const char* text, const char* sw);
// The -B error lines, then the usage text; code 1.
[[noreturn]] void begin_switch_error(const char* sw);
// The option text after -bmp, -gif and -g.
void parse_bitmap_options(const char* sw, const char* text);
void parse_gif_options(const char* text);
void parse_phone_letters(const char* text);

// What -O calls to open its file: open_output_file, unless a test or the
// fuzzer puts another in its place (null restores it).
using OutputOpener = int (*)(const char* name, Handle* slot, int append);
void set_output_opener(OutputOpener opener);

// True when the command line itself holds -json (before anything is read, so
// that the banner is left out of a JSON run).
bool arguments_ask_for_json(int argc, char** argv);
