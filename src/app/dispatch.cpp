// The fixed order in which the viewers are offered a file. Each row names the
// switch that selects it, the viewer, how its result is read, the state it
// keeps from file to file and its fixtures; a row whose viewer is not part of
// this build yet is passed over.
#include <cstring>

#include "app/input.h"
#include "app/viewers.h"
#include "dump/hexdump.h"
#include "dump/text_extract.h"
#include "kit/output.h"
#include "kit/run_inputs.h"
#include "viewers/executable/image_dump.h"
#include "viewers/executable/image_family.h"
#include "viewers/other/addressbook/address_book.h"
#include "viewers/other/lnk/lnk.h"
#include "viewers/other/m2ts/m2ts.h"
#include "viewers/other/profile/profile.h"
#include "viewers/other/sonic/sonic.h"
#include "viewers/pictures/gif.h"
#include "viewers/pictures/pictures.h"
#include "viewers/records/dfs/dfs.h"
#include "viewers/records/phonelist/phone_list.h"
#include "viewers/records/vostable/vos_table.h"
#include "viewers/riff/riff.h"
#include "viewers/tar/tar.h"

namespace {

// The -a view returns nothing; the dispatch always ends after it.
int text_extract_row(FileView* fv) {
  text_extract_view(fv);
  return 1;
}

// One row per slot, in dispatch order. A family fills in its own row: family
// name (its harness and fixture folder), switch field, viewer, how the result
// ends the dispatch, its reset, the switches of its sweep and fuzz runs, and
// the switch text for messages. Rows are kept one to a line with a comment
// above each, so that filling in one never touches another.
constexpr ViewerRow kViewerRows[] = {
    // 1. -a: text extraction
    {"text", &WorkRec::gbAsciiOnly, text_extract_row, Ends::Always, nullptr, nullptr, "-a"},
    // 2. -cis: address book (the reversed sense: 0 ends the dispatch)
    {"addressbook", &WorkRec::gbCompuServe, cis_view, Ends::OnZero, nullptr, nullptr, "-cis"},
    // 3. -g: telephone list (the reversed sense: 0 ends the dispatch)
    {"phonelist", &WorkRec::gbPhoneList, phone_list_view, Ends::OnZero, phone_list_reset, nullptr, "-g"},
    // 4. -dd, -ddo: fixed table
    {"vostable", &WorkRec::gbVosTable, vos_table_view, Ends::VosRule, nullptr, nullptr, "-dd"},
    // 5. -prof: editor profile
    {"profile", &WorkRec::gbProfile, profile_view, Ends::OnNonzero, nullptr, nullptr, "-prof"},
    // 6. -bmp: BMP
    {"bmp", &WorkRec::gbBitmap, bmp_view_row, Ends::OnNonzero, pictures_reset, nullptr, "-bmp"},
    // 7. -lib: image dump (its fixtures are the executable family's)
    {nullptr, &WorkRec::gbLib, image_dump, Ends::OnNonzero, image_family_reset, nullptr, "-lib"},
    // 8. -lnk: shell link
    {"lnk", &WorkRec::gbLnk, lnk_view, Ends::OnNonzero, nullptr, nullptr, "-lnk"},
    // 9. -ppm: PPM
    {"ppm", &WorkRec::gbPpm, ppm_view, Ends::OnNonzero, pictures_reset, ppm_select, "-ppm"},
    // 10. -m2ts: transport stream
    {"m2ts", &WorkRec::gbM2ts, m2ts_view, Ends::OnNonzero, m2ts_reset, nullptr, "-m2ts"},
    // 11. -avi: AVI
    {"avi", &WorkRec::gbAvi, avi_view, Ends::OnNonzero, nullptr, nullptr, "-avi"},
    // 12. -obj, -exe, -dll: image dump
    {"executable", &WorkRec::gbObj, image_dump, Ends::OnNonzero, image_family_reset, image_family_select_all,
     "-obj:A+B+C+D+F+G+H+I+L+M+O+P+R+S+T"},
    // 13. -gif: GIF
    {"gif", &WorkRec::giGifMode, gif_view, Ends::OnNonzero, nullptr, nullptr, "-gif"},
    // 14. -rgb: SGI RGB
    {"rgb", &WorkRec::gbRgb, sgi_view, Ends::OnNonzero, pictures_reset, rgb_select, "-rgb"},
    // 15. -dfs: position dataset
    {"dfs", &WorkRec::gbDfs, dfs_view, Ends::OnNonzero, nullptr, nullptr, "-dfs"},
    // 16. -tar: TAR
    {"tar", &WorkRec::gbTar, tar_view, Ends::OnNonzero, tar_reset, nullptr, "-tar"},
    // 17. -sonic: DVD project list
    {"sonic", &WorkRec::gbSonic, sonic_view, Ends::OnNonzero, sonic_reset, nullptr, "-sonic"},
    // 18. -wav: WAV
    {"wav", &WorkRec::gbWave, wav_view, Ends::OnNonzero, nullptr, nullptr, "-wav"},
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

ViewerRows viewer_rows() { return {kViewerRows, sizeof kViewerRows / sizeof kViewerRows[0]}; }

const ViewerRow* viewer_family(const char* family) {
  for (const ViewerRow& row : kViewerRows)
    if (row.family != nullptr && row.view != nullptr && std::strcmp(row.family, family) == 0) return &row;
  return nullptr;
}

void select_viewer(const ViewerRow& row) {
  if (row.select != nullptr)
    row.select();
  else
    gpWork->*row.flag = 1;
}

void reset_viewer_state() {
  run_inputs_reset();
  install_input_hooks();
  for (const ViewerRow& row : kViewerRows)
    if (row.reset != nullptr) row.reset();
}

void dispatch_file(FileView* fv) {
  WorkRec* w = gpWork;
  // Only a 32-bit build cuts a file: it cannot map more than 4 GB.
  if (!kSeesLargeFiles && fv->dwSize == 0xFFFFFFFFu) out_line("Code is NOT yet fixed for such a LARGE file!!!");
  for (const ViewerRow& row : kViewerRows) {
    if (row.view == nullptr || w->*row.flag == 0) continue;
    if (ends_dispatch(row.ends, row.view(fv))) return;
  }
  // Only the text column, unaltered: the file reads as flowing text.
  if (w->gbShowAscii && !w->gbShowOffset && !w->gbShowHex && !w->gbRemoveParity && !w->gbStdOutFailed)
    stream_ascii_view(fv->bytes(), fv->dwLength);
  else
    block_dump(fv->hFile, fv->pszName, fv->bytes(), fv->dwLength, fv->dwSizeLow);
}
