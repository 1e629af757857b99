// The fourteen option flags of the image dump, their letters and setters.
#pragma once

// The flags of one run, kept from one file to the next; the family's reset
// gives them their defaults again.
struct ImageOptions {
  int gbShowBaseRelocs = 0;
  int gbDumpSections = 1;
  int gbDumpFileHeader = 1;
  int gbFollowImports = 0;
  int gbDumpDebugDir = 1;
  int gbHexSections = 0;
  int gbShowIatThunks = 0;
  int gbShowLineNumbers = 0;
  int gbDumpImportNames = 1;
  int gbDumpOptionalHeader = 1;
  int gbShowPdata = 0;
  int gbShowResourceDetail = 0;
  int gbShowSymbols = 0;
  int gbDumpDataDirectory = 1;
};

// The options of the run (those of image_run()).
ImageOptions& image_options();

using ImageOptionSetter = int (*)(int on);

struct ImageOptionRow {
  ImageOptionSetter setter;  // null marks the end of the table
  char letter;
  int ImageOptions::*flag;  // null for A, which sets seven flags at once
};

// A, B, C, D, F, G, H, I, L, M, O, P, R, S, T and the end mark.
extern const ImageOptionRow kImageOptionTable[];

// The row of a letter (either case), or null.
const ImageOptionRow* image_option_row(char letter);
// ":imports": everything off but the import names; F keeps its value.
void image_options_imports_only();
// The letters in table order, each followed by '-' when its flag is off.
const char* image_options_text();
// "Current Korvex Options: ..." with the letters of image_options_text().
void print_image_options();
// Back to the defaults (tests and fuzzing start every run from them).
void image_options_reset();
