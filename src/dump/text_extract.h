// The two views of the text inside a file: the -a list of printable runs
// packed into short lines, and the flowing text of -Xoh.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/byteview.h"
#include "kit/text_scan.h"
#include "kit/work.h"

// One run of accepted characters as the -a view found it (a run longer than
// 1,000 characters comes in pieces of 1,000, each with its own offset).
struct TextRun {
  uint64_t offset = 0;  // where it starts in the file
  const char* text = nullptr;
  size_t length = 0;
};
// The count line's figures (64-bit: a file past 4 GB may hold more
// characters than 32 bits count).
struct TextCounts {
  uint64_t strings = 0, characters = 0, skipped = 0;
};

// -a and -aa: the runs of accepted characters (printable, or with -aa
// letters and digits) of at least giMinLength characters over the whole
// file, packed into lines of about 65, then the count line.
void text_extract_view(FileView* fv);

// The JSON form of the -a view: the options, then each run (inside the
// "runs" array; `cut` when the next run goes on with it), then the figures.
void text_json_begin(bool alnum, int min_length);
void text_json_run(const TextRun& run, bool cut);
void text_json_end(const TextCounts& counts);

// The file from gdwBegin to `length` as flowing text, broken near column 60
// after a blank or punctuation, a word carried over once a line passes 78;
// with -Xu the bytes that follow a printable byte in UTF-16 text are dropped.
void stream_ascii_view(ByteView data, uint64_t length);

// Shared by the two views.
// Prints text[0, len) and a line end; the text holds printable bytes only.
void print_text_line(const char* text, size_t len);
