// The output channel: the only way text leaves the program. Text goes to
// standard output and, after -O, to the output file too, every line end CR LF.
#pragma once

#include <cstddef>

#include "kit/work.h"

// Writes a NUL-terminated text with line-end repair; 0 for an empty text.
int out_text(const char* text);
// printf into the message buffer, then out_text; returns the count formatted.
int out_message(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// printf into the line buffer, then the text and one CR LF.
void out_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Writes a whole JSON line as it is (no line-end repair), to standard output
// and the output file, in JSON mode as in any other.
void out_json_line(const char* data, size_t len);

void init_std_output();
int open_output_file(const char* name, Handle* slot, int append);
Handle create_file(const char* name);
int write_text_file(Handle* slot, const char* text);
int close_handle(Handle* slot);

// Forgets what the channel holds and has not written yet.
void out_drop_pending();
// Writes what the channel holds to its streams.
void out_flush();
// True when no stream can receive anything any more: standard output is absent
// or its reader has gone, and no output file is open. Printing then costs
// nothing, and long dumps may stop early.
bool out_discarded();

// Fast path for text that is already in its final form (CR LF line ends):
// room for at least n bytes, then the end of what was written into it.
char* out_reserve(size_t n);
void out_commit(char* end);

[[noreturn]] void exit_program(int code);

// Seams for tests and fuzzing. A sink takes the place of standard output; an
// exit hook takes the place of the process exit and must not return.
struct OutSink {
  void (*write)(void* ctx, const char* data, size_t len);
  void* ctx;
};
void out_set_sink(const OutSink* sink);
void set_exit_hook(void (*hook)(int code));
