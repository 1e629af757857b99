// The -cab listing of one cabinet: the library's context, the cabinet test
// and header line, the copy walk whose notifications print one line per
// file, and the summary with its ratio.
#include "viewers/cabinet/cab_list.h"

#include <cstdio>
#include <cstring>

#include "kit/formatters.h"
#include "kit/json.h"
#include "kit/output.h"
#include "kit/work.h"
#include "platform/platform.h"
#include "viewers/cabinet/cab_format.h"
#include "viewers/cabinet/cab_json.h"
#include "viewers/cabinet/cab_library.h"
#include "viewers/cabinet/cab_lines.h"
#include "viewers/cabinet/cab_run.h"

namespace {

const NameRow kFdiErrors[] = {
    {0, "No error"},
    {1, "Cabinet not found"},
    {2, "Not a cabinet"},
    {3, "Unknown cabinet version"},
    {4, "Corrupt cabinet"},
    {5, "Memory allocation failed"},
    {6, "Unknown compression type"},
    {7, "Failure decompressing data"},
    {8, "Failure writing to target file"},
    {9, "Cabinets in set have different RESERVE sizes"},
    {10, "Cabinet returned on fdintNEXT_CABINET is incorrect"},
    {11, "User aborted"},
};

// Copies a text of the library into a field, cut to fit.
void copy_text(char* field, size_t size, const char* text) {
  std::snprintf(field, size, "%s", text != nullptr ? text : "");
}

const char* text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// A handle as the messages show it: its low 32 bits.
unsigned handle_bits(const void* handle) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(handle)); }

// The start of a file line: the name and the size column; the total counts it.
// A file's size is 32-bit in the cabinet; a long of 32 bits holds it as a
// negative number from 2 GB on, so it is read back as unsigned.
size_t file_line_start(CabListing& list, char* line, size_t size, const FDINOTIFICATION& n) {
  const uint32_t bytes = static_cast<uint32_t>(n.cb);
  list.gdwCabTotal += bytes;
  return cab_name_and_size(line, size, text_or_empty(n.psz1), (n.attribs & kCabAttrNameIsUtf) != 0, bytes);
}

void copy_file_line(CabListing& list, const FDINOTIFICATION& n) {
  char line[kNameField + 64];
  const size_t len = file_line_start(list, line, sizeof line, n);
  char date[32];
  cab_date_text(date, sizeof date, n.date, n.time);
  std::snprintf(line + len, sizeof line - len, "  %s", date);
  out_text(line);
  if (n.attribs & kCabLetterBits) {
    out_text("  ");
    print_flags(kCabAttributeLetters, n.attribs, "%s");
  }
  out_text("\n");
}

void partial_line(CabListing& list, const FDINOTIFICATION& n, const char* how, bool disk) {
  char line[3 * kNameField + 64];
  const size_t len = file_line_start(list, line, sizeof line, n);
  std::snprintf(line + len, sizeof line - len, "%s%s", how, text_or_empty(n.psz2));
  out_text(line);
  if (disk) out_message(" Disk=[%s]", text_or_empty(n.psz3));
  out_text("\n");
}

int failed() {
  cab_report(CabPlace{}, "DIRCAB failed\n");
  return 0;
}

void header_line(const FDICABINETINFO& info) {
  out_message("List of %d File(s) (BT=%s ID=%#x CAB#=%d) ", info.cFiles,
              commas_u32(static_cast<uint32_t>(info.cbCabinet)), info.setID, info.iCabinet);
  if (info.hasprev) out_text("P");
  if (info.hasnext) out_text("N");
  out_text("\n");
}

// The cabinet's own file name, after its directory; the directory, ending
// with its separator, goes to gcCabDir.
const char* split_name(CabListing& list, const char* name) {
  const char* cut = nullptr;
  for (const char* p = name; *p != '\0'; ++p)
    if (std::strchr(plat::kPathSeparators, *p) != nullptr) cut = p;
  if (cut == nullptr) {
    list.gcCabDir[0] = '\0';
    return name;
  }
  const size_t dir_len = static_cast<size_t>(cut - name) + 1;
  if (dir_len >= sizeof list.gcCabDir) return nullptr;
  std::memcpy(list.gcCabDir, name, dir_len);
  list.gcCabDir[dir_len] = '\0';
  return cut + 1;
}

// The links of the set as the copy walk's notices would leave them: the next
// cabinet from the cabinet information, the previous one from a file
// continued from it. The names are cut as the library cuts them.
void links_from_walk(const CabWalk& walk, CabListing& list) {
  const CFHEADER& h = walk.header();
  auto keep = [](char* field, size_t size, const CabText& t) {
    const uint64_t cut = t.bytes.size < kCabNameMax ? t.bytes.size : kCabNameMax;
    field[0] = '\0';
    if (cut < size && copy_bytes(t.bytes, 0, field, cut)) field[cut] = '\0';
  };
  keep(list.gcCabNextName, sizeof list.gcCabNextName, h.szCabinetNext);
  keep(list.gcCabNextDisk, sizeof list.gcCabNextDisk, h.szDiskNext);
  if (walk.continued_from_prev()) {
    keep(list.gcCabPrevName, sizeof list.gcCabPrevName, h.szCabinetPrev);
    keep(list.gcCabPrevDisk, sizeof list.gcCabPrevDisk, h.szDiskPrev);
  }
}

// The files of the cabinet: the library's copy walk with the listing's
// callback, or in JSON mode the record walk already written, whose verdict
// stands for the library's (the two agree). False with the error record
// filled when the walk failed.
bool list_files(const CabLibrary& lib, CabContext& ctx, const char* own, CabListing& list, const CabWalk& walk) {
  if (!json_mode()) return lib.copy(ctx.handle(), own, list.gcCabDir, 0, cab_notify, nullptr, &list) == 1;
  if (walk.verdict() == FDIERROR_NONE) return true;
  ctx.erf() = ERF{walk.verdict(), 0, 1};
  return false;
}

}  // namespace

const char* fdi_error_name(int code) {
  if (code < 0) return "Unknown error";
  return name_of(kFdiErrors, static_cast<uint32_t>(code), "Unknown error");
}

void cab_select() {
  cab_load_library();
  gpWork->gbCabinet = 1;
  gpWork->verbosity = 9;  // every line, the trace of the set among them
}

intptr_t cab_notify(FDINOTIFICATIONTYPE type, FDINOTIFICATION* n) {
  CabListing& list = *static_cast<CabListing*>(n->pv);
  const int verbosity = gpWork->verbosity;
  switch (type) {
    case fdintCABINET_INFO:
      copy_text(list.gcCabNextName, sizeof list.gcCabNextName, n->psz1);
      copy_text(list.gcCabNextDisk, sizeof list.gcCabNextDisk, n->psz2);
      ++list.giCabInfos;
      if (verbosity >= 9)
        out_message("INFO: next cab=%s disk=%s path=%s ID=%#x Set#=%d.\n", text_or_empty(n->psz1),
                    text_or_empty(n->psz2), text_or_empty(n->psz3), n->setID, n->iCabinet);
      break;
    case fdintPARTIAL_FILE:
      ++list.giCabPartials;
      copy_text(list.gcCabPrevName, sizeof list.gcCabPrevName, n->psz2);
      copy_text(list.gcCabPrevDisk, sizeof list.gcCabPrevDisk, n->psz3);
      partial_line(list, *n, " <PARTIAL> Begins in ", verbosity >= 2);
      break;
    case fdintCOPY_FILE:
      ++list.giCabFiles;
      copy_file_line(list, *n);
      break;
    case fdintNEXT_CABINET:
      ++list.giCabNextCabs;
      partial_line(list, *n, " <PARTIAL> Cont. in ", false);
      break;
    case fdintENUMERATE:
      if (verbosity >= 9)
        out_message("ENUMERATE: Pos=%s Folder=%d, ID=%#x.\n", commas_u32(static_cast<uint32_t>(n->cb)), n->iFolder,
                    n->setID);
      break;
    default: break;
  }
  return 0;
}

int cab_list(const char* name) {
  CabListing list;
  return cab_list_into(name, list);
}

// Every failure after the context is made leaves it to its owner, which
// destroys it on the way out.
int cab_list_into(const char* name, CabListing& list) {
  const int verbosity = gpWork->verbosity;
  list = CabListing{};
  const CabLibrary* lib = cab_library();
  if (lib == nullptr) return failed();
  CabContext ctx(*lib);
  ERF& erf = ctx.erf();
  if (ctx.handle() == nullptr) {
    cab_report(CabPlace{}, "FDICreate() failed: code %d [%s]\n", erf.erfOper, fdi_error_name(erf.erfOper));
    return failed();
  }
  if (verbosity >= 9)
    out_message("FDICreate() returned handle: 0x%x (%d)\n", handle_bits(ctx.handle()),
                static_cast<int>(handle_bits(ctx.handle())));
  const intptr_t hf = cab_open_read(name);
  if (hf == -1) {
    out_message("ERROR: Unable to open [%s]!\n", name);
    return failed();
  }
  if (verbosity >= 9)
    out_message("Openned with handle=%#x (%d) Size=%s bytes.\n", static_cast<unsigned>(hf), static_cast<int>(hf),
                commas_i64(static_cast<int64_t>(cab_open_size(hf))));
  // The JSON form's records, walked over the mapping the open service made;
  // their names point into it, so they are written before it is closed.
  CabWalk walk(json_mode() ? cab_open_bytes(hf) : ByteView());
  FDICABINETINFO info{};
  const bool is_cabinet = lib->is_cabinet(ctx.handle(), hf, &info) != 0;
  if (is_cabinet && json_mode()) {
    json().take("cab");
    cab_json_records(walk);
    links_from_walk(walk, list);
  }
  cab_close(hf);
  if (!is_cabinet) {
    cab_report(cab_test_place(walk), "FDIIsCabinet() failed: [%s] is NOT a cabinet!\n", name);
    return failed();
  }
  list.gdwCabSize = static_cast<uint32_t>(info.cbCabinet);
  list.gbCabHasPrev = info.hasprev;
  list.gbCabHasNext = info.hasnext;
  header_line(info);
  const char* own = split_name(list, name);
  if (own == nullptr || !list_files(*lib, ctx, own, list, walk)) {
    // A directory too long for its field is a cabinet that cannot be found.
    if (own == nullptr) erf = ERF{FDIERROR_CABINET_NOT_FOUND, 0, 1};
    cab_report(cab_copy_place(walk, erf.erfOper), "FDICopy() failed: code %d [%s]\n", erf.erfOper,
               fdi_error_name(erf.erfOper));
    return failed();
  }
  if (!ctx.destroy()) {
    cab_report(CabPlace{}, "FDIDestroy() failed: code %d [%s]\n", erf.erfOper, fdi_error_name(erf.erfOper));
    return failed();
  }
  char summary[192];
  cab_summary_text(summary, sizeof summary, list.giCabFiles + list.giCabPartials + list.giCabNextCabs, list.gdwCabTotal,
                   list.gdwCabSize);
  out_text(summary);
  out_text("\n");
  // The JSON form shows what the highest verbosity shows: the trace too.
  if (verbosity >= 5 || json_mode()) cab_trace_chain(list, own);
  return 1;
}
