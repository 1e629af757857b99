// The trace of a cabinet's set: from the cabinet just listed, backwards along
// the previous-cabinet links and forwards along the next-cabinet links, each
// cabinet looked up in the listed cabinet's directory, to the first and the
// last cabinet of the set. Each name is followed once: a set whose links lead
// back to a cabinet already traced ends the trace with a warning.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "kit/formatters.h"
#include "kit/output.h"
#include "kit/text_scan.h"
#include "kit/work.h"
#include "viewers/cabinet/cab_json.h"
#include "viewers/cabinet/cab_library.h"
#include "viewers/cabinet/cab_list.h"
#include "viewers/cabinet/cab_run.h"

namespace {

enum class Direction { Back, Forward };

// The names traced in one direction, compared without regard to letter case.
class Traced {
 public:
  explicit Traced(const char* own) { add(own); }
  bool has(const char* name) const { return seen_.count(folded(name)) != 0; }
  void add(const char* name) { seen_.insert(folded(name)); }

 private:
  static std::string folded(const char* name) {
    std::string s(name);
    lower_text(s);
    return s;
  }
  std::set<std::string> seen_;
};

// The trace's callback: the links of the cabinet being traced.
intptr_t trace_notify(FDINOTIFICATIONTYPE type, FDINOTIFICATION* n) {
  CabListing& list = *static_cast<CabListing*>(n->pv);
  if (type == fdintCABINET_INFO)
    std::snprintf(list.gcCabTraceNext, sizeof list.gcCabTraceNext, "%s", n->psz1 != nullptr ? n->psz1 : "");
  if (type == fdintPARTIAL_FILE)
    std::snprintf(list.gcCabTracePrev, sizeof list.gcCabTracePrev, "%s", n->psz2 != nullptr ? n->psz2 : "");
  return type == fdintCLOSE_FILE_INFO ? 1 : 0;
}

// A link names a cabinet in the same directory: a name that holds a path
// would lead the trace elsewhere.
bool plain_name(const char* name) { return std::strpbrk(name, "/\\") == nullptr; }

// Builds gcCabTracePath; false when the directory and the name do not fit.
bool trace_path(CabListing& list, const char* name) {
  const int n = std::snprintf(list.gcCabTracePath, sizeof list.gcCabTracePath, "%s%s", list.gcCabDir, name);
  return n >= 0 && static_cast<size_t>(n) < sizeof list.gcCabTracePath;
}

void chain_flags_line(const char* name, const FDICABINETINFO& info) {
  out_message("CAB: %s has %3d file(s) (BT=%s ID=%#x CAB#=%d) ", name, info.cFiles,
              commas_u32(static_cast<uint32_t>(info.cbCabinet)), info.setID, info.iCabinet);
  if (info.hasprev) out_text("P");
  if (info.hasnext) out_text("N");
  out_text("\n");
}

// One cabinet of the trace: tested, and walked for its link in the traced
// direction. False after a message when a step fails; the context's owner
// destroys it on every path.
bool trace_one(CabListing& list, const CabLibrary& lib, const char* current, Direction dir, FDICABINETINFO* info) {
  CabContext ctx(lib);
  if (ctx.handle() == nullptr) return false;
  const intptr_t hf = trace_path(list, current) ? cab_open_read(list.gcCabTracePath) : -1;
  if (hf == -1) {
    out_message("ERROR: Unable to open [%s]!\n", list.gcCabTracePath);
    return false;
  }
  *info = FDICABINETINFO{};
  const bool is_cabinet = lib.is_cabinet(ctx.handle(), hf, info) != 0;
  cab_close(hf);
  if (!is_cabinet) {
    cab_report(CabPlace{}, "FDIIsCabinet() failed: [%s] is NOT a cabinet!\n", list.gcCabTracePath);
    return false;
  }
  if (gpWork->verbosity >= 9) chain_flags_line(current, *info);
  cab_json_traced(current, *info);
  (dir == Direction::Back ? list.gcCabTracePrev : list.gcCabTraceNext)[0] = '\0';
  if (lib.copy(ctx.handle(), current, list.gcCabDir, 0, trace_notify, nullptr, &list) != 1) {
    cab_report(CabPlace{}, "FDICopy() failed: code %d [%s]\n", ctx.erf().erfOper, fdi_error_name(ctx.erf().erfOper));
    return false;
  }
  return ctx.destroy();
}

// Follows the links in one direction from the name in `current` (the field
// that holds the name reached); false when a step failed or the links turn
// back on themselves.
bool trace_from(CabListing& list, const CabLibrary& lib, const char* own, Direction dir) {
  char* current = dir == Direction::Back ? list.gcCabPrevName : list.gcCabNextName;
  const char* link = dir == Direction::Back ? list.gcCabTracePrev : list.gcCabTraceNext;
  Traced traced(own);
  for (;;) {
    if (!plain_name(current)) {
      out_message("WARNING: CAB chain name [%s] holds a path; trace stopped.\r\n", current);
      return false;
    }
    if (traced.has(current)) {
      out_message("WARNING: CAB chain returns to [%s]; trace stopped.\r\n", current);
      return false;
    }
    traced.add(current);
    FDICABINETINFO info{};
    if (!trace_one(list, lib, current, dir, &info)) return false;
    const bool linked = dir == Direction::Back ? info.hasprev : info.hasnext;
    if (!linked || link[0] == '\0') return true;
    // A cabinet that names itself is caught as a return on the next round.
    std::snprintf(current, kNameField, "%s", link);
  }
}

}  // namespace

int cab_trace_chain(CabListing& list, const char* own_name) {
  const CabLibrary* lib = cab_library();
  out_text("Moment ... attempting to trace CAB CHAIN ...\r\n");
  if (lib == nullptr) return 0;
  cab_json_set_open();
  const char* first = own_name;
  if (list.gbCabHasPrev && list.gcCabPrevName[0] != '\0') {
    if (!trace_from(list, *lib, own_name, Direction::Back)) return 0;
    first = list.gcCabPrevName;
  }
  cab_json_set_first(first);
  out_message("Appears [%s] is first CAB in series ...\r\n", first);
  const char* last = own_name;
  if (list.gbCabHasNext && list.gcCabNextName[0] != '\0') {
    if (!trace_from(list, *lib, own_name, Direction::Forward)) return 0;
    last = list.gcCabNextName;
  }
  cab_json_set_last(last);
  out_message("Appears [%s] is last CAB in series ...\r\n", last);
  return 1;
}
