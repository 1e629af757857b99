// Extended headers: the holder of a pax header's records, the record syntax
// and its errors, the global records that last for the run, and the keyword
// table with the parser of every value.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "driver/output.h"
#include "driver/text_scan.h"
#include "viewers/tar/tar_header.h"
#include "viewers/tar/tar_number.h"
#include "viewers/tar/tar_state.h"

namespace {

using Parser = void (*)(TarMember& m, const char* keyword, const char* value, size_t length);

// Set while the probe works out a member's size from its records: nothing is
// printed and nothing outside the member is touched.
bool gbXhQuiet = false;

// Value errors that were not printed while the records were quiet.
uint64_t gqXhSilenced = 0;

struct QuietRecords {
  bool was = gbXhQuiet;
  QuietRecords() { gbXhQuiet = true; }
  ~QuietRecords() { gbXhQuiet = was; }
};

// True when a message may be printed; while the records are quiet the
// message is only counted.
bool loud() {
  if (!gbXhQuiet) return true;
  ++gqXhSilenced;
  return false;
}

void xh_invalid(const char* keyword, const char* value) {
  if (loud()) out_message("ERROR: Malformed extended header: invalid %s=%s", keyword, value);
}

bool xh_num(const char* value, uint64_t highest, const char* keyword, uint64_t* out) {
  const DecimalRun run = scan_decimal(value, highest);
  if (run.end == value || *run.end != '\0') {
    xh_invalid(keyword, value);
    return false;
  }
  if (run.over) {
    xh_range_error(keyword, value, 0, highest);
    return false;
  }
  *out = run.value;
  return true;
}

bool xh_time(const char* value, const char* keyword, int64_t* seconds, uint32_t* nanoseconds) {
  const char* p = value;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (!is_decimal_digit(*p)) {
    xh_invalid(keyword, value);
    return false;
  }
  const uint64_t limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
  const DecimalRun run = scan_decimal(p, limit);
  p = run.end;
  const uint64_t whole = run.value;
  bool range = !run.over;
  uint32_t ns = 0;
  bool rest_nonzero = false;
  if (*p == '.') {
    ++p;
    int digits = 0;
    for (; is_decimal_digit(*p); ++p, ++digits) {
      if (digits < 9)
        ns = ns * 10 + static_cast<uint32_t>(*p - '0');
      else if (*p != '0')
        rest_nonzero = true;
    }
    for (int d = digits; d < 9; ++d) ns *= 10;
  }
  if (*p != '\0') {
    xh_invalid(keyword, value);
    return false;
  }
  int64_t s = negative ? static_cast<int64_t>(0 - whole) : static_cast<int64_t>(whole);
  if (range && negative) {
    if (rest_nonzero) ++ns;
    if (ns != 0) {
      if (s == INT64_MIN)
        range = false;
      else {
        --s;
        ns = 1000000000u - ns;
      }
    }
  }
  if (!range) {
    xh_range_error(keyword, value, 0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull);
    return false;
  }
  *seconds = s;
  *nanoseconds = ns;
  return true;
}

void set_time(const char* keyword, const char* value, int64_t* s, uint32_t* ns) {
  int64_t sec;
  uint32_t nsec;
  if (xh_time(value, keyword, &sec, &nsec)) {
    *s = sec;
    *ns = nsec;
  }
}

void p_ignore(TarMember&, const char*, const char*, size_t) {}
void p_atime(TarMember& m, const char* k, const char* v, size_t) { set_time(k, v, &m.atime, &m.atime_ns); }
void p_ctime(TarMember& m, const char* k, const char* v, size_t) { set_time(k, v, &m.ctime, &m.ctime_ns); }
void p_mtime(TarMember& m, const char* k, const char* v, size_t) { set_time(k, v, &m.mtime, &m.mtime_ns); }
void p_gid(TarMember& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, 32767, k, &n)) m.gid = static_cast<int16_t>(n);
}
void p_uid(TarMember& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, 32767, k, &n)) m.uid = static_cast<int16_t>(n);
}
void p_gname(TarMember& m, const char*, const char* v, size_t) { m.group_name = v; }
void p_uname(TarMember& m, const char*, const char* v, size_t) { m.user_name = v; }
void p_linkpath(TarMember& m, const char*, const char* v, size_t) { m.link_name = v; }
void p_path(TarMember& m, const char*, const char* v, size_t) {
  m.stored_name = v;
  m.name = v;
  m.slash_cut = cut_trailing_slashes(m.name);
}
void p_size(TarMember& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, 0x7FFFFFFFFFFFFFFFull, k, &n)) m.size = static_cast<int64_t>(n);
}
void p_major(TarMember& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, 0xFFFFFFFFull, k, &n)) m.sparse_major = static_cast<uint32_t>(n);
}
void p_minor(TarMember& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, 0xFFFFFFFFull, k, &n)) m.sparse_minor = static_cast<uint32_t>(n);
}
// The map's room is the count announced; its entries are stored as they come,
// so a count alone allocates nothing.
void p_numblocks(TarMember& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (!xh_num(v, 0xFFFFFFFFull, k, &n)) return;
  m.map.clear();
  m.map_room = n;
  m.map_used = 0;
}
SparseEntry& map_slot(TarMember& m) {
  if (m.map.size() <= m.map_used) m.map.resize(m.map_used + 1);
  return m.map[m.map_used];
}
void p_offset(TarMember& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (!xh_num(v, 0x7FFFFFFFull, k, &n)) return;
  if (m.map_used < m.map_room)
    map_slot(m).offset = n;
  else if (loud())
    out_message("ERROR: Malformed extended header: excess %s=%s\n", k, v);
}
void p_numbytes(TarMember& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (!xh_num(v, 0xFFFFFFFFull, k, &n)) return;
  if (m.map_used < m.map_room) {
    map_slot(m).length = n;
    ++m.map_used;
  } else if (loud()) {
    out_message("ERROR: Malformed extended header: excess %s=%s", k, v);
  }
}
void p_map(TarMember& m, const char* k, const char* v, size_t) { sparse_map_record(m, k, v); }
void p_dumpdir(TarMember& m, const char*, const char* v, size_t length) { m.dumpdir.assign(v, length); }
void p_volume_label(TarMember&, const char*, const char* v, size_t) {
  if (!gbXhQuiet) gTar.volume_label = v;
}
void p_volume_filename(TarMember&, const char*, const char* v, size_t) {
  if (!gbXhQuiet) gTar.volume_filename = v;
}
void p_volume_size(TarMember&, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, UINT64_MAX, k, &n) && !gbXhQuiet) gTar.volume_size = n;
}
void p_volume_offset(TarMember&, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, UINT64_MAX, k, &n) && !gbXhQuiet) gTar.volume_offset = n;
}

struct KeywordRow {
  const char* keyword;
  Parser parser;
};

constexpr KeywordRow kKeywords[] = {
    {"atime", p_atime},
    {"comment", p_ignore},
    {"charset", p_ignore},
    {"ctime", p_ctime},
    {"gid", p_gid},
    {"gname", p_gname},
    {"linkpath", p_linkpath},
    {"mtime", p_mtime},
    {"path", p_path},
    {"size", p_size},
    {"uid", p_uid},
    {"uname", p_uname},
    {"GNU.sparse.name", p_path},
    {"GNU.sparse.major", p_major},
    {"GNU.sparse.minor", p_minor},
    {"GNU.sparse.realsize", p_size},
    {"GNU.sparse.numblocks", p_numblocks},
    {"GNU.sparse.size", p_size},
    {"GNU.sparse.offset", p_offset},
    {"GNU.sparse.numbytes", p_numbytes},
    {"GNU.sparse.map", p_map},
    {"GNU.dumpdir", p_dumpdir},
    {"GNU.volume.label", p_volume_label},
    {"GNU.volume.filename", p_volume_filename},
    {"GNU.volume.size", p_volume_size},
    {"GNU.volume.offset", p_volume_offset},
};

const KeywordRow* xh_find(const char* keyword) {
  for (const KeywordRow& r : kKeywords)
    if (std::strcmp(r.keyword, keyword) == 0) return &r;
  return nullptr;
}

using Handler = void (*)(void* data, const char* keyword, const char* value, size_t length);

bool is_space_tab(uint8_t c) { return c == ' ' || c == '\t'; }

// One record at *pos: "LEN KEYWORD=VALUE\n". The handler sees the keyword and
// the value as NUL-terminated texts; the bytes are restored after the call.
bool xh_record(TarExtHeader& h, uint64_t* pos, Handler handler, void* data) {
  uint8_t* text = h.text.data();
  const uint64_t end = h.length;
  const uint64_t start = *pos;
  if (start >= end) return false;
  const uint64_t left = end - start;
  uint64_t p = start;
  while (p < end && is_space_tab(text[p])) ++p;
  if (p >= end || !is_decimal_digit(text[p])) {
    if (p < end && text[p] != 0 && !gbXhQuiet) out_message("ERROR: Malformed extended header: missing length\n");
    return false;
  }
  // The text ends in a NUL right after the records: the digits stop there.
  const uint64_t digits_at = p;
  const DecimalRun run = scan_decimal(reinterpret_cast<const char*>(text + p));
  const uint64_t n = run.value;
  p += static_cast<uint64_t>(run.end - reinterpret_cast<const char*>(text + p));
  if (run.over) {
    if (!gbXhQuiet) out_message("ERROR: Extended header length is out of allowed range!\n");
    return false;
  }
  if (n > left) {
    if (!gbXhQuiet)
      out_message("ERROR: Extended header length %.*s is out of range!\n", static_cast<int>(p - digits_at),
                reinterpret_cast<const char*>(text + digits_at));
    return false;
  }
  const uint64_t record_end = start + n;
  const uint64_t after_digits = p;
  while (p < end && is_space_tab(text[p])) ++p;
  if (p == after_digits) {
    if (!gbXhQuiet) out_message("ERROR: Malformed extended header: missing blank after length!\n");
    return false;
  }
  const uint64_t keyword_at = p;
  uint64_t equal = p;
  while (equal < record_end && text[equal] != '=') ++equal;
  if (equal >= record_end) {
    if (!gbXhQuiet) out_message("ERROR: Malformed extended header: missing equal sign!\n");
    return false;
  }
  if (text[record_end - 1] != '\n') {
    if (!gbXhQuiet) out_message("ERROR: Malformed extended header: missing newline!\n");
    return false;
  }
  text[equal] = 0;
  text[record_end - 1] = 0;
  handler(data, reinterpret_cast<const char*>(text + keyword_at), reinterpret_cast<const char*>(text + equal + 1),
          static_cast<size_t>(record_end - 1 - (equal + 1)));
  text[equal] = '=';
  text[record_end - 1] = '\n';
  *pos = record_end;
  return true;
}

void apply_own(void* data, const char* keyword, const char* value, size_t length) {
  auto& m = *static_cast<TarMember*>(data);
  if (const KeywordRow* row = xh_find(keyword))
    row->parser(m, keyword, value, length);
  else if (!gbXhQuiet)
    out_message("WARNING: Ignoring unknown extended header keyword '%s'\n", keyword);
}

using RawRecords = std::vector<std::pair<std::string, std::string>>;

// A global record is applied to every later member; one whose keyword is
// unknown or ignored would be passed over silently each time, so it is not
// kept at all.
void keep_global(void* data, const char* keyword, const char* value, size_t length) {
  const KeywordRow* row = xh_find(keyword);
  if (row == nullptr || row->parser == p_ignore) return;
  static_cast<RawRecords*>(data)->emplace_back(keyword, std::string(value, length));
}

}  // namespace

bool xh_loud() { return loud(); }

void xh_range_error(const char* keyword, const char* value, uint64_t lowest, uint64_t highest) {
  if (!loud()) return;
  char low[24] = "0";
  if (lowest != 0) std::snprintf(low, sizeof low, "-%" PRIu64, lowest);
  out_message("ERROR: Extended header %s=%s is out of range %s..%" PRIu64, keyword, value, low, highest);
}

void xh_read(TarExtHeader& h, uint32_t length) {
  if (!h.area) h.area.reset(new XhWorkArea{++gTar.next_area_id});
  // The copy stops at the end of the blocks: what the file does not hold is
  // never allocated.
  const uint64_t want = static_cast<uint64_t>(length) + kTarBlock;
  const uint64_t room = blk_room(blk_ordinal());
  const uint64_t have = want < room ? want : room;
  h.text.assign(static_cast<size_t>(have) + 1, 0);
  uint64_t copied = 0;
  while (copied < have) {
    const uint64_t index = blk_ordinal();
    const ByteView b = blk_next();
    if (b.empty()) break;
    const uint64_t take = have - copied < kTarBlock ? have - copied : kTarBlock;
    std::memcpy(h.text.data() + copied, b.ptr, static_cast<size_t>(take));
    copied += take;
    blk_consume(index);
  }
  h.length = static_cast<uint32_t>(copied);
  h.text.resize(static_cast<size_t>(copied) + 1);
  h.text[copied] = 0;
}

void xh_release(TarExtHeader& h) {
  if (h.area) {
    out_message("Called __obstack_free with %X, and %X ...\n", h.area->id, 0u);
    h.area.reset();
  }
  h.text.clear();
  h.text.shrink_to_fit();
  h.length = 0;
}

namespace {

// Global records in their order, then the member's own records.
void apply_records(TarMember& m, const XhRecords& globals, TarExtHeader& own) {
  for (const XhGlobal& g : globals) {
    if (g.counts) {
      m.map.clear();
      m.map_used = g.map_used;
      m.map_room = g.map_room;
    } else if (const KeywordRow* row = xh_find(g.keyword.c_str())) {
      row->parser(m, row->keyword, g.value.c_str(), g.value.size());
    }
  }
  if (own.length == 0) return;
  uint64_t pos = kTarBlock;
  while (xh_record(own, &pos, apply_own, &m)) {
  }
}

// Parsers that set their fields from the value alone, whatever the member
// holds; the map parsers depend on the map's counts and are not among them.
bool sets_alone(Parser p) { return p != p_numblocks && p != p_offset && p != p_numbytes && p != p_map; }

// Applies one record to a scratch member without a word; true when it would
// have printed.
bool prints(TarMember& scratch, const std::pair<std::string, std::string>& record, Parser parser) {
  const uint64_t before = gqXhSilenced;
  const QuietRecords quiet;
  parser(scratch, record.first.c_str(), record.second.c_str(), record.second.size());
  return gqXhSilenced != before;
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
  std::vector<Parser> won;
  for (size_t i = 0; i < raw.size(); ++i) {
    const Parser parser = xh_find(raw[i].first.c_str())->parser;
    TarMember scratch;
    if (!sets_alone(parser) || prints(scratch, raw[i], parser)) continue;
    if (std::find(won.begin(), won.end(), parser) != won.end())
      keep[i] = false;
    else
      won.push_back(parser);
  }
  XhRecords out;
  TarMember map_state;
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
    const Parser parser = xh_find(raw[i].first.c_str())->parser;
    if (!sets_alone(parser)) {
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

// A holder of the records alone, as the walk's holder would hold them after
// the header block.
void holder_of(TarExtHeader& h, ByteView records) {
  h.text.assign(static_cast<size_t>(kTarBlock + records.size) + 1, 0);
  if (records.size) std::memcpy(h.text.data() + kTarBlock, records.ptr, static_cast<size_t>(records.size));
  h.length = static_cast<uint32_t>(kTarBlock + records.size);
}

}  // namespace

void xh_global(TarExtHeader& h) { parse_global(h, gTar.global_records); }

void xh_apply(TarMember& m) { apply_records(m, gTar.global_records, m.ext); }

void xh_probe_global(ByteView records, XhRecords& globals) {
  const QuietRecords quiet;
  TarExtHeader h;
  holder_of(h, records);
  parse_global(h, globals);
}

void xh_probe_apply(TarMember& m, const XhRecords& globals, const ByteView* own) {
  const QuietRecords quiet;
  TarExtHeader h;
  if (own != nullptr) holder_of(h, *own);
  apply_records(m, globals, h);
}
