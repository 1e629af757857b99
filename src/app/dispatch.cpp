// The fixed order in which the viewers are offered an input. Each row names
// the switch that selects it, the viewer, how its result is read, the state it
// keeps from file to file, its end-of-run step and its fixtures; a row whose
// viewer is not part of this build yet is passed over.
#include <cstring>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/viewers.h"
#include "dump/hexdump.h"
#include "dump/text_extract.h"
#include "kit/json.h"
#include "kit/output.h"
#include "kit/run_inputs.h"
#include "viewers/cabinet/cab_list.h"
#include "viewers/executable/image_dump.h"
#include "viewers/executable/image_family.h"
#include "viewers/executable/trail_json.h"
#include "viewers/other/addressbook/address_book.h"
#include "viewers/other/lnk/lnk.h"
#include "viewers/other/m2ts/m2ts.h"
#include "viewers/other/profile/profile.h"
#include "viewers/other/shapefile/shapefile.h"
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

// One row per viewer, in the order in which they are offered an input. A
// family fills in its own row: family name (its harness and fixture folder),
// switch field, viewer, how the result ends the dispatch, its reset, the
// switches of its sweep and fuzz runs, its end-of-run step, the files it reads
// beside an input, the switch that only turns it on, and the switch text for
// messages. Rows are kept apart with a comment above each, so that filling in
// one never touches another.
constexpr ViewerRow kViewerRows[] = {
    // Before anything is mapped, the viewers that take the name.
    // -cab: cabinet lister (the name is done whatever it returns)
    {.family = "cabinet",
     .flag = &WorkRec::gbCabinet,
     .view_named = cab_list,
     .ends = Ends::Always,
     .reset = cab_reset,
     .select = cab_select,
     .end = cab_free_library,
     .switches = "-cab"},
    // -shp: shapefile (a file it cannot open goes on to the dump)
    {.family = "shapefile",
     .flag = &WorkRec::gbShapefile,
     .view_named = shp_view,
     .reset = shp_reset,
     .companions = shp_pair_names,
     .plain = {"shp", SwitchForm::Prefix},
     .switches = "-shp"},
    // Then the slots of the dispatcher.
    // 1. -a: text extraction
    {.family = "text",
     .flag = &WorkRec::gbAsciiOnly,
     .view = text_extract_row,
     .ends = Ends::Always,
     .plain = {"a", SwitchForm::Whole},
     .switches = "-a"},
    // 2. -cis: address book (the reversed sense: 0 ends the dispatch)
    {.family = "addressbook",
     .flag = &WorkRec::gbCompuServe,
     .view = cis_view,
     .ends = Ends::OnZero,
     .reset = cis_reset,
     .plain = {"cis", SwitchForm::Prefix},
     .switches = "-cis"},
    // 3. -g: telephone list (the reversed sense: 0 ends the dispatch)
    {.family = "phonelist",
     .flag = &WorkRec::gbPhoneList,
     .view = phone_list_view,
     .ends = Ends::OnZero,
     .reset = phone_list_reset,
     .end = phone_list_end,
     .switches = "-g"},
    // 4. -dd, -ddo: fixed table
    {.family = "vostable",
     .flag = &WorkRec::gbVosTable,
     .view = vos_table_view,
     .ends = Ends::VosRule,
     .switches = "-dd"},
    // 5. -prof: editor profile
    {.family = "profile",
     .flag = &WorkRec::gbProfile,
     .view = profile_view,
     .plain = {"prof", SwitchForm::Whole},
     .switches = "-prof"},
    // 6. -bmp: BMP
    {.family = "bmp", .flag = &WorkRec::gbBitmap, .view = bmp_view_row, .reset = pictures_reset, .switches = "-bmp"},
    // 7. -lib: image dump (its fixtures are the executable family's)
    {.flag = &WorkRec::gbLib, .view = image_dump, .reset = image_family_reset, .switches = "-lib"},
    // 8. -lnk: shell link
    {.family = "lnk",
     .flag = &WorkRec::gbLnk,
     .view = lnk_view,
     .plain = {"lnk", SwitchForm::Prefix},
     .switches = "-lnk"},
    // 9. -ppm: PPM
    {.family = "ppm",
     .flag = &WorkRec::gbPpm,
     .view = ppm_view,
     .reset = pictures_reset,
     .select = ppm_select,
     .switches = "-ppm"},
    // 10. -m2ts: transport stream
    {.family = "m2ts",
     .flag = &WorkRec::gbM2ts,
     .view = m2ts_view,
     .reset = m2ts_reset,
     .plain = {"m2ts", SwitchForm::Prefix},
     .switches = "-m2ts"},
    // 11. -avi: AVI
    {.family = "avi",
     .flag = &WorkRec::gbAvi,
     .view = avi_view,
     .plain = {"avi", SwitchForm::Whole},
     .switches = "-avi"},
    // 12. -obj, -exe, -dll: image dump
    {.family = "executable",
     .flag = &WorkRec::gbObj,
     .view = image_dump,
     .reset = image_family_reset,
     .select = image_family_select_all,
     .after_input = import_trail_json_files,
     .switches = "-obj:A+B+C+D+F+G+H+I+L+M+O+P+R+S+T"},
    // 13. -gif: GIF
    {.family = "gif", .flag = &WorkRec::giGifMode, .view = gif_view, .switches = "-gif"},
    // 14. -rgb: SGI RGB
    {.family = "rgb",
     .flag = &WorkRec::gbRgb,
     .view = sgi_view,
     .reset = pictures_reset,
     .select = rgb_select,
     .switches = "-rgb"},
    // 15. -dfs: position dataset
    {.family = "dfs",
     .flag = &WorkRec::gbDfs,
     .view = dfs_view,
     .plain = {"dfs", SwitchForm::Prefix},
     .switches = "-dfs"},
    // 16. -tar: TAR
    {.family = "tar",
     .flag = &WorkRec::gbTar,
     .view = tar_view,
     .reset = tar_reset,
     .plain = {"tar", SwitchForm::Prefix},
     .switches = "-tar"},
    // 17. -sonic: DVD project list
    {.family = "sonic",
     .flag = &WorkRec::gbSonic,
     .view = sonic_view,
     .reset = sonic_reset,
     .plain = {"sonic", SwitchForm::Prefix},
     .switches = "-sonic"},
    // 18. -wav: WAV
    {.family = "wav",
     .flag = &WorkRec::gbWave,
     .view = wav_view,
     .plain = {"wav", SwitchForm::Whole},
     .switches = "-wav"},
};

// The files that the viewers whose switch is set read beside an input.
std::vector<std::string> companion_names(const char* name) {
  std::vector<std::string> out;
  if (gpWork == nullptr) return out;
  for (const ViewerRow& row : kViewerRows) {
    if (row.companions == nullptr || gpWork->*row.flag == 0) continue;
    std::vector<std::string> beside = row.companions(name);
    out.insert(out.end(), beside.begin(), beside.end());
  }
  return out;
}

// The switch field of the family whose plain switch the argument is.
int WorkRec::*family_switch_flag(const SwitchArg& a) {
  for (const ViewerRow& row : kViewerRows)
    if (family_switch_matches(row.plain, a)) return row.flag;
  return nullptr;
}

}  // namespace

bool ends_dispatch(Ends ends, int result) {
  switch (ends) {
    case Ends::Always: return true;
    case Ends::OnZero: return result == 0;
    case Ends::OnNonzero: return result != 0;
    case Ends::VosRule: return result != 0 || gpWork->gbWildcard || gpWork->gbVosOnly;
  }
  return true;
}

ViewerRows viewer_rows() { return {kViewerRows, sizeof kViewerRows / sizeof kViewerRows[0]}; }

const ViewerRow* viewer_family(const char* family) {
  for (const ViewerRow& row : kViewerRows)
    if (row.family != nullptr && (row.view != nullptr || row.view_named != nullptr) &&
        std::strcmp(row.family, family) == 0)
      return &row;
  return nullptr;
}

void select_viewer(const ViewerRow& row) {
  if (row.select != nullptr)
    row.select();
  else
    gpWork->*row.flag = 1;
}

void install_viewer_hooks() {
  set_companion_names(companion_names);
  set_family_switches(family_switch_flag);
}

void reset_viewer_state() {
  run_inputs_reset();
  install_viewer_hooks();
  for (const ViewerRow& row : kViewerRows)
    if (row.reset != nullptr) row.reset();
}

void end_viewers() {
  for (const ViewerRow& row : kViewerRows)
    if (row.end != nullptr) row.end();
}

void after_input_steps() {
  for (const ViewerRow& row : kViewerRows)
    if (row.after_input != nullptr) row.after_input();
}

const char* row_family(const ViewerRow& row) {
  if (row.family != nullptr) return row.family;
  // A second row of a family's viewer (-lib) names it through the first.
  for (const ViewerRow& other : kViewerRows)
    if (other.family != nullptr && other.view != nullptr && other.view == row.view) return other.family;
  return nullptr;
}

void dispatch_file(FileView* fv) {
  WorkRec* w = gpWork;
  // Only a 32-bit build cuts a file: it cannot map more than 4 GB.
  if (!kSeesLargeFiles && fv->dwSize == 0xFFFFFFFFu) out_line("Code is NOT yet fixed for such a LARGE file!!!");
  for (const ViewerRow& row : kViewerRows) {
    if (row.view == nullptr || w->*row.flag == 0) continue;
    json().set_viewer(row_family(row));
    if (ends_dispatch(row.ends, row.view(fv))) return;
  }
  // The JSON form of a file that no viewer took is its first facts only: no
  // hex lines, no text runs.
  if (json_mode()) return;
  // Only the text column, unaltered: the file reads as flowing text.
  if (w->gbShowAscii && !w->gbShowOffset && !w->gbShowHex && !w->gbRemoveParity && !w->gbStdOutFailed)
    stream_ascii_view(fv->bytes(), fv->dwLength);
  else
    block_dump(fv->hFile, fv->pszName, fv->bytes(), fv->dwLength, fv->dwSizeLow);
}
