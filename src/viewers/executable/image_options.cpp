// Option flags of the image dump: one set per run, kept from one file to the
// next, their letters and the options line.
#include "viewers/executable/image_options.h"

#include <cctype>
#include <initializer_list>

#include "kit/output.h"
#include "viewers/executable/image_run.h"

// Keeps the dump's switches in the current run and drives them through one table that ties each
// letter to a setter and a flag. Lookup by letter, the imports-only preset and the options line
// all loop over that table until they meet the row with a null setter. The row for A has no flag
// of its own, so loops that touch flags must skip it.
ImageOptions& image_options() { return image_run().options; }

namespace {

// The flag is a template argument, so each one gets its own plain function that fits the table's
// setter type. The old value is returned, which lets a caller put it back.
template <int ImageOptions::*Flag>
int set_flag(int on) {
  int& flag = image_options().*Flag;
  int old = flag;
  flag = on;
  return old;
}

// A: the seven detail flags B, H, I, L, P, R and S.
int set_all(int on) {
  ImageOptions& o = image_options();
  // One result has to stand for seven flags, so it is the old value of B alone.
  int old = o.gbShowBaseRelocs;
  for (int* f : {&o.gbShowBaseRelocs, &o.gbHexSections, &o.gbShowIatThunks, &o.gbShowLineNumbers, &o.gbShowPdata,
                 &o.gbShowResourceDetail, &o.gbShowSymbols})
    *f = on;
  return old;
}

}  // namespace

// The order of the rows is the order of the letters in the options line. New rows belong before
// the end mark.
const ImageOptionRow kImageOptionTable[] = {
    {set_all, 'A', nullptr},
    {set_flag<&ImageOptions::gbShowBaseRelocs>, 'B', &ImageOptions::gbShowBaseRelocs},
    {set_flag<&ImageOptions::gbDumpSections>, 'C', &ImageOptions::gbDumpSections},
    {set_flag<&ImageOptions::gbDumpFileHeader>, 'D', &ImageOptions::gbDumpFileHeader},
    {set_flag<&ImageOptions::gbFollowImports>, 'F', &ImageOptions::gbFollowImports},
    {set_flag<&ImageOptions::gbDumpDebugDir>, 'G', &ImageOptions::gbDumpDebugDir},
    {set_flag<&ImageOptions::gbHexSections>, 'H', &ImageOptions::gbHexSections},
    {set_flag<&ImageOptions::gbShowIatThunks>, 'I', &ImageOptions::gbShowIatThunks},
    {set_flag<&ImageOptions::gbShowLineNumbers>, 'L', &ImageOptions::gbShowLineNumbers},
    {set_flag<&ImageOptions::gbDumpImportNames>, 'M', &ImageOptions::gbDumpImportNames},
    {set_flag<&ImageOptions::gbDumpOptionalHeader>, 'O', &ImageOptions::gbDumpOptionalHeader},
    {set_flag<&ImageOptions::gbShowPdata>, 'P', &ImageOptions::gbShowPdata},
    {set_flag<&ImageOptions::gbShowResourceDetail>, 'R', &ImageOptions::gbShowResourceDetail},
    {set_flag<&ImageOptions::gbShowSymbols>, 'S', &ImageOptions::gbShowSymbols},
    {set_flag<&ImageOptions::gbDumpDataDirectory>, 'T', &ImageOptions::gbDumpDataDirectory},
    {nullptr, 0, nullptr},
};

const ImageOptionRow* image_option_row(char letter) {
  // The cast is needed because toupper is undefined for negative values other than EOF, which a
  // plain char can hold.
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const ImageOptionRow* r = kImageOptionTable; r->setter != nullptr; ++r)
    if (r->letter == up) return r;
  return nullptr;
}

void image_options_imports_only() {
  ImageOptions& o = image_options();
  for (const ImageOptionRow* r = kImageOptionTable; r->setter != nullptr; ++r)
    if (r->flag != nullptr && r->flag != &ImageOptions::gbFollowImports) o.*r->flag = 0;
  o.gbDumpImportNames = 1;
}

const char* image_options_text() {
  // The text lives in the run's buffer and the next call overwrites it. Fourteen flags need at
  // most 14 * 2 + 1 = 29 bytes; the defaults give B-CDF-GH-I-L-MOP-R-S-T.
  char* text = image_run().options_text;
  const ImageOptions& o = image_options();
  int n = 0;
  if (kImageOptionTable[0].setter != nullptr) {
    for (const ImageOptionRow* r = kImageOptionTable; r->setter != nullptr; ++r) {
      if (r->flag == nullptr) continue;
      text[n++] = r->letter;
      if (o.*r->flag == 0) text[n++] = '-';
    }
  }
  text[n] = '\0';
  return text;
}

void image_options_reset() { image_options() = ImageOptions(); }

void print_image_options() { out_message("Current Korvex Options: %s\r\n", image_options_text()); }
