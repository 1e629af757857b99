// The fourteen option flags of the image dump, their letters and setters.
#pragma once

extern int gbShowBaseRelocs, gbDumpSections, gbDumpFileHeader, gbFollowImports, gbDumpDebugDir, gbHexSections,
    gbShowIatThunks, gbShowLineNumbers, gbDumpImportNames, gbDumpOptionalHeader, gbShowPdata, gbShowResourceDetail,
    gbShowSymbols, gbDumpDataDirectory;

using ImageOptionSetter = int (*)(int on);

struct ImageOptionRow {
  ImageOptionSetter setter;  // null marks the end of the table
  char letter;
  int* flag;  // null for A, which sets seven flags at once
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
