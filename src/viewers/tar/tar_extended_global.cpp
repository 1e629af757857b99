// Extended headers, the global records: a global header's records replace
// those of the last one and apply to every later member of the run. What they
// do is the same for each member, so the list is compacted once, when the
// header is read.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "viewers/tar/tar_extended.h"
#include "viewers/tar/tar_header.h"

namespace {

using RawRecords = std::vector<std::pair<std::string, std::string>>;

// A global record is applied to every later member; one whose keyword is
// unknown or ignored would be passed over silently each time, so it is not
// kept at all.
void keep_global(void* data, const char* keyword, const char* value, size_t length) {
  const XhKeywordRow* row = xh_find(keyword);
  if (row == nullptr || xh_ignored(row->parser)) return;
  static_cast<RawRecords*>(data)->emplace_back(keyword, std::string(value, length));
}

// Applies one record to a scratch member without a word; true when it would
// have printed.
bool prints(TarMemberValues& scratch, const std::pair<std::string, std::string>& record, XhParser parser) {
  const uint64_t before = xh_silenced();
  const XhQuietRecords quiet;
  parser(scratch, record.first.c_str(), record.second.c_str(), record.second.size());
  return xh_silenced() != before;
}

// Global records are applied to every later member, from the last one in the
// file back to the first, and every member starts with the same cleared map;
// so what they do is the same for each member and is worked out once here.
// Of the records whose parser sets its fields alone, a valid one that a valid
// record nearer the front of the file overrides changes nothing and prints
// nothing: it is dropped. A run of map records that print nothing leaves only
// the map's counts (its entries are never read): the run becomes one step
// that sets the counts. Records that print stay, since each one prints its
// message for every member.
XhRecords build_globals(const RawRecords& raw) {
  std::vector<bool> keep(raw.size(), true);
  std::vector<XhParser> won;
  for (size_t i = 0; i < raw.size(); ++i) {
    const XhParser parser = xh_find(raw[i].first.c_str())->parser;
    TarMemberValues scratch;
    if (!xh_sets_alone(parser) || prints(scratch, raw[i], parser)) continue;
    if (std::find(won.begin(), won.end(), parser) != won.end())
      keep[i] = false;
    else
      won.push_back(parser);
  }
  XhRecords out;
  TarMemberValues map_state;
  bool pending = false;
  const auto counts = [&](uint64_t used, uint64_t room) {
    XhGlobal g;
    g.counts = true;
    g.map_used = used;
    g.map_room = room;
    out.push_back(std::move(g));
  };
  for (size_t i = raw.size(); i-- > 0;) {
    if (!keep[i]) continue;
    const XhParser parser = xh_find(raw[i].first.c_str())->parser;
    if (!xh_sets_alone(parser)) {
      const uint64_t used = map_state.map_used, room = map_state.map_room;
      if (!prints(map_state, raw[i], parser)) {
        pending = true;
        continue;
      }
      if (pending) counts(used, room);
      pending = false;
    }
    XhGlobal g;
    g.keyword = raw[i].first;
    g.value = raw[i].second;
    out.push_back(std::move(g));
  }
  if (pending) counts(map_state.map_used, map_state.map_room);
  return out;
}

void parse_global(TarExtHeader& h, XhRecords& globals) {
  if (h.length == 0) return;
  RawRecords raw;
  uint64_t pos = kTarBlock;
  while (xh_record(h, &pos, keep_global, &raw)) {
  }
  globals = build_globals(raw);
}

}  // namespace

void xh_global(TarExtHeader& h) { parse_global(h, tar_run().global_records); }

void xh_probe_global(ByteView records, XhRecords& globals) {
  const XhQuietRecords quiet;
  TarExtHeader h;
  xh_holder_of(h, records);
  parse_global(h, globals);
}
