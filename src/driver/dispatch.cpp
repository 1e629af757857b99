// The fixed order in which the viewers are offered a file. Each row names the
// switch that selects it, the viewer and how its result is read; a row whose
// viewer is not part of this build is passed over.
#include "driver/input.h"
#include "driver/output.h"
#include "dump/hexdump.h"
#include "dump/text_extract.h"
#include "viewers/executable/image_dump.h"
#include "viewers/tar/tar.h"

namespace {

using Viewer = int (*)(FileView*);

enum class Ends {
  Always,     // the dispatch ends whatever the viewer returns
  OnZero,     // 0 ends it; nonzero goes on
  OnNonzero,  // nonzero ends it; 0 goes on
  VosRule,    // nonzero ends it; 0 too when the name came from a wildcard or with -ddo
};

struct DispatchRow {
  int WorkRec::*flag;
  Viewer viewer;
  Ends ends;
};

// The -a view returns nothing; the dispatch always ends after it.
int text_extract_row(FileView* fv) {
  text_extract_view(fv);
  return 1;
}

constexpr DispatchRow kDispatch[] = {
    {&WorkRec::gbAsciiOnly, text_extract_row, Ends::Always},  // -a: text extraction
    {&WorkRec::gbCompuServe, nullptr, Ends::OnZero},    // -cis: address book
    {&WorkRec::gbPhoneList, nullptr, Ends::OnZero},     // -g: telephone list
    {&WorkRec::gbVosTable, nullptr, Ends::VosRule},     // -dd: fixed table
    {&WorkRec::gbProfile, nullptr, Ends::OnNonzero},    // -prof: editor profile
    {&WorkRec::gbBitmap, nullptr, Ends::OnNonzero},     // -bmp: BMP
    {&WorkRec::gbLib, image_dump, Ends::OnNonzero},     // -lib: image dump
    {&WorkRec::gbLnk, nullptr, Ends::OnNonzero},        // -lnk: shell link
    {&WorkRec::gbPpm, nullptr, Ends::OnNonzero},        // -ppm: PPM
    {&WorkRec::gbM2ts, nullptr, Ends::OnNonzero},       // -m2ts: transport stream
    {&WorkRec::gbAvi, nullptr, Ends::OnNonzero},        // -avi: AVI
    {&WorkRec::gbObj, image_dump, Ends::OnNonzero},     // -obj, -exe, -dll: image dump
    {&WorkRec::giGifMode, nullptr, Ends::OnNonzero},    // -gif: GIF
    {&WorkRec::gbRgb, nullptr, Ends::OnNonzero},        // -rgb: SGI RGB
    {&WorkRec::gbDfs, nullptr, Ends::OnNonzero},        // -dfs: position dataset
    {&WorkRec::gbTar, tar_view, Ends::OnNonzero},       // -tar: TAR
    {&WorkRec::gbSonic, nullptr, Ends::OnNonzero},      // -sonic: DVD project list
    {&WorkRec::gbWave, nullptr, Ends::OnNonzero},       // -wav: WAV
};

bool ends_dispatch(Ends ends, int result) {
  switch (ends) {
    case Ends::Always: return true;
    case Ends::OnZero: return result == 0;
    case Ends::OnNonzero: return result != 0;
    case Ends::VosRule: return result != 0 || gpWork->gbWildcard || gpWork->gbVosOnly;
  }
  return true;
}

}  // namespace

void dispatch_file(FileView* fv) {
  WorkRec* w = gpWork;
  if (fv->dwSize == 0xFFFFFFFFu) out_line("Code is NOT yet fixed for such a LARGE file!!!");
  for (const DispatchRow& row : kDispatch) {
    if (row.viewer == nullptr || w->*row.flag == 0) continue;
    if (ends_dispatch(row.ends, row.viewer(fv))) return;
  }
  // Only the text column, unaltered: the file reads as flowing text.
  if (w->gbShowAscii && !w->gbShowOffset && !w->gbShowHex && !w->gbRemoveParity && !w->gbStdOutFailed)
    stream_ascii_view(fv->bytes(), fv->dwLength);
  else
    block_dump(fv->hFile, fv->pszName, fv->bytes(), fv->dwLength, fv->dwSizeLow);
}
