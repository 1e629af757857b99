// The cabinet's account as JSON, from the records of the walk and the trace
// of its set, under the names of the published layouts (CFHEADER, CFFOLDER,
// CFFILE; FDICABINETINFO for the cabinets of the set).
#include "viewers/cabinet/cab_json.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "kit/json.h"
#include "kit/output.h"
#include "kit/text_scan.h"
#include "viewers/cabinet/cab_list.h"

namespace {

// A line the output channel itself turns into a diagnostic in JSON mode.
bool channel_takes(std::string_view line) {
  // Leading blanks and asterisks do not count, so "  ** Warning" is matched from its W.
  size_t first = 0;
  while (first < line.size() && (line[first] == ' ' || line[first] == '\t' || line[first] == '*')) ++first;
  // The copy gives starts_nocase the NUL-terminated string that a view does not promise.
  const std::string rest(line.substr(first));
  // The word counts in either case at the start, but further on only in capitals with its colon:
  // "Copy ERROR: 4" matches, "Copy error 4" does not.
  return starts_nocase(rest.c_str(), "error") || starts_nocase(rest.c_str(), "warning") ||
         line.find("ERROR:") != std::string_view::npos || line.find("WARNING:") != std::string_view::npos;
}

void text_field(JsonOut& j, const char* key, const CabText& t) { j.field_text(key, t.bytes); }

void header(JsonOut& j, const CFHEADER& h) {
  j.key("header");
  j.begin_object();
  j.field("offset", h.offset);
  // The signature has no NUL, so it goes out as a view of its four bytes.
  j.field_text("signature", ByteView(h.signature, sizeof h.signature));
  j.field("reserved1", h.reserved1);
  j.field("cbCabinet", h.cbCabinet);
  j.field("reserved2", h.reserved2);
  j.field("coffFiles", h.coffFiles);
  j.field("reserved3", h.reserved3);
  j.field("versionMinor", h.versionMinor);
  j.field("versionMajor", h.versionMajor);
  j.field("cFolders", h.cFolders);
  j.field("cFiles", h.cFiles);
  j.field("flags", h.flags);
  j.field("setID", h.setID);
  j.field("iCabinet", h.iCabinet);
  // The optional keys follow the flags: a part the header does not announce is left out, not
  // written as zeros.
  if (h.flags & cfhdrRESERVE_PRESENT) {
    j.field("cbCFHeader", h.cbCFHeader);
    j.field("cbCFFolder", h.cbCFFolder);
    j.field("cbCFData", h.cbCFData);
    // The reserve is described by its place and size only; its bytes are not written.
    j.key("abReserve");
    j.begin_object();
    j.field("offset", h.reserve_at);
    j.field("size", h.cbCFHeader);
    j.end_object();
  }
  if (h.flags & cfhdrPREV_CABINET) {
    text_field(j, "szCabinetPrev", h.szCabinetPrev);
    text_field(j, "szDiskPrev", h.szDiskPrev);
  }
  if (h.flags & cfhdrNEXT_CABINET) {
    text_field(j, "szCabinetNext", h.szCabinetNext);
    text_field(j, "szDiskNext", h.szDiskNext);
  }
  j.end_object();
}

void folders(JsonOut& j, CabWalk& walk) {
  j.key("folders");
  j.begin_array();
  CFFOLDER f;
  // The loop takes the folders out of the walk until it has no more, and files() then continues
  // with the same walk.
  while (walk.next_folder(&f)) {
    j.begin_object();
    j.field("offset", f.offset);
    j.field("coffCabStart", f.coffCabStart);
    j.field("cCFData", f.cCFData);
    j.field("typeCompress", f.typeCompress);
    j.end_object();
  }
  j.end_array();
}

void files(JsonOut& j, CabWalk& walk) {
  j.key("files");
  j.begin_array();
  CFFILE f;
  while (walk.next_file(&f)) {
    j.begin_object();
    j.field("offset", f.offset);
    j.field("cbFile", f.cbFile);
    j.field("uoffFolderStart", f.uoffFolderStart);
    j.field("iFolder", f.iFolder);
    j.field("date", f.date);
    j.field("time", f.time);
    j.field("attribs", f.attribs);
    text_field(j, "szName", f.szName);
    j.end_object();
  }
  j.end_array();
}

}  // namespace

// A damage of the fixed part fails the cabinet test; any later one, the copy.
CabPlace cab_test_place(const CabWalk& walk) {
  // Once the walk accepts the cabinet, its damage lies beyond the fixed part and belongs to
  // cab_copy_place, so no place is given here.
  if (walk.verdict() == FDIERROR_NONE || walk.cabinet()) return CabPlace{};
  return CabPlace{true, walk.damage_at()};
}

CabPlace cab_copy_place(const CabWalk& walk, int code) {
  // The codes must agree: if the library failed for another reason than the walk did, the walk's
  // offset would point at the wrong damage.
  if (!walk.cabinet() || walk.verdict() == FDIERROR_NONE || walk.verdict() != code) return CabPlace{};
  return CabPlace{true, walk.damage_at()};
}

void cab_report(CabPlace place, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list again;
  // The text is formatted twice, once to measure and once to write, and the first pass uses up ap,
  // so the second needs its own copy.
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  // A failed or empty format gives n <= 0 and leaves the text empty.
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte is the string's own terminator, where vsnprintf puts its NUL: for "abc\n" n is
  // 4 and the limit 5.
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  va_end(again);
  // Printed as every message is, cut where the channel's message buffer ends.
  out_message("%s", text.c_str());
  if (!json_mode()) return;
  // The diagnostic holds the line without its line ends, while the printed text above keeps them.
  std::string_view line(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (place.known)
    json().diagnostic(place.offset, line);
  else if (!channel_takes(line))
    json().diagnostic(line);
}

void cab_json_records(CabWalk& walk) {
  if (!json_mode() || !walk.cabinet()) return;
  JsonOut& j = json();
  // The walk hands out folders before files, and the keys follow that order.
  header(j, walk.header());
  folders(j, walk);
  files(j, walk);
}

void cab_json_set_open() {
  if (!json_mode()) return;
  // The object and the "previous" array stay open on return; cab_json_set_first closes the array
  // and cab_json_set_last the object, so the calls must come in that order.
  json().key("set");
  json().begin_object();
  json().key("previous");
  json().begin_array();
}

void cab_json_traced(const char* name, const FDICABINETINFO& info) {
  if (!json_mode()) return;
  JsonOut& j = json();
  // The entry lands in whichever array is open: "previous" until cab_json_set_first is called,
  // "next" after it.
  j.begin_object();
  j.field_text("name", name);
  // Unsigned like the header's cbCabinet, so a size with the top bit set does not come out
  // negative.
  j.field("cbCabinet", static_cast<uint32_t>(info.cbCabinet));
  j.field("cFolders", info.cFolders);
  j.field("cFiles", info.cFiles);
  j.field("setID", info.setID);
  j.field("iCabinet", info.iCabinet);
  j.field("fReserve", info.fReserve != 0);
  j.field("hasprev", info.hasprev != 0);
  j.field("hasnext", info.hasnext != 0);
  j.end_object();
}

void cab_json_set_first(const char* name) {
  if (!json_mode()) return;
  // Ends "previous", which may be empty, before the key "first" can be written in the set object.
  json().end_array();
  json().field_text("first", name);
  json().key("next");
  json().begin_array();
}

void cab_json_set_last(const char* name) {
  if (!json_mode()) return;
  // Ends "next" first, so that "last" belongs to the set and not to the array.
  json().end_array();
  json().field_text("last", name);
  json().end_object();
}
