// Option flags of the image dump: process-wide, kept from one file to the next.
#include "viewers/executable/image_options.h"

#include <cctype>
#include <initializer_list>

#include "kit/output.h"

int gbShowBaseRelocs, gbDumpSections = 1, gbDumpFileHeader = 1, gbFollowImports, gbDumpDebugDir = 1, gbHexSections,
                      gbShowIatThunks, gbShowLineNumbers, gbDumpImportNames = 1, gbDumpOptionalHeader = 1, gbShowPdata,
                      gbShowResourceDetail, gbShowSymbols, gbDumpDataDirectory = 1;

namespace {

template <int* Flag>
int set_flag(int on) {
  int old = *Flag;
  *Flag = on;
  return old;
}

// A: the seven detail flags B, H, I, L, P, R and S.
int set_all(int on) {
  int old = gbShowBaseRelocs;
  for (int* f : {&gbShowBaseRelocs, &gbHexSections, &gbShowIatThunks, &gbShowLineNumbers, &gbShowPdata,
                 &gbShowResourceDetail, &gbShowSymbols})
    *f = on;
  return old;
}

}  // namespace

const ImageOptionRow kImageOptionTable[] = {
    {set_all, 'A', nullptr},
    {set_flag<&gbShowBaseRelocs>, 'B', &gbShowBaseRelocs},
    {set_flag<&gbDumpSections>, 'C', &gbDumpSections},
    {set_flag<&gbDumpFileHeader>, 'D', &gbDumpFileHeader},
    {set_flag<&gbFollowImports>, 'F', &gbFollowImports},
    {set_flag<&gbDumpDebugDir>, 'G', &gbDumpDebugDir},
    {set_flag<&gbHexSections>, 'H', &gbHexSections},
    {set_flag<&gbShowIatThunks>, 'I', &gbShowIatThunks},
    {set_flag<&gbShowLineNumbers>, 'L', &gbShowLineNumbers},
    {set_flag<&gbDumpImportNames>, 'M', &gbDumpImportNames},
    {set_flag<&gbDumpOptionalHeader>, 'O', &gbDumpOptionalHeader},
    {set_flag<&gbShowPdata>, 'P', &gbShowPdata},
    {set_flag<&gbShowResourceDetail>, 'R', &gbShowResourceDetail},
    {set_flag<&gbShowSymbols>, 'S', &gbShowSymbols},
    {set_flag<&gbDumpDataDirectory>, 'T', &gbDumpDataDirectory},
    {nullptr, 0, nullptr},
};

const ImageOptionRow* image_option_row(char letter) {
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const ImageOptionRow* r = kImageOptionTable; r->setter != nullptr; ++r)
    if (r->letter == up) return r;
  return nullptr;
}

void image_options_imports_only() {
  for (const ImageOptionRow* r = kImageOptionTable; r->setter != nullptr; ++r)
    if (r->flag != nullptr && r->flag != &gbFollowImports) *r->flag = 0;
  gbDumpImportNames = 1;
}

const char* image_options_text() {
  static char text[40];
  int n = 0;
  if (kImageOptionTable[0].setter != nullptr) {
    for (const ImageOptionRow* r = kImageOptionTable; r->setter != nullptr; ++r) {
      if (r->flag == nullptr) continue;
      text[n++] = r->letter;
      if (*r->flag == 0) text[n++] = '-';
    }
  }
  text[n] = '\0';
  return text;
}

void image_options_reset() {
  set_all(0);
  gbFollowImports = 0;
  gbDumpSections = gbDumpFileHeader = gbDumpDebugDir = gbDumpImportNames = gbDumpOptionalHeader = gbDumpDataDirectory =
      1;
}

void print_image_options() { out_message("Current Korvex Options: %s\r\n", image_options_text()); }
