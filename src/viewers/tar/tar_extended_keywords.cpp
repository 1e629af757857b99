// Extended headers, the keywords: the table of the 26 keywords with the
// parser of every value (numbers, times, texts, the sparse map records), the
// range message, and the application of a member's records.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kit/output.h"
#include "kit/text_scan.h"
#include "viewers/tar/tar_extended.h"
#include "viewers/tar/tar_header.h"

namespace {

// Asking xh_loud first matters in quiet mode too: the error is then counted, and prints() in the
// global code reads that count to tell a bad value from a good one.
void xh_invalid(const char* keyword, const char* value) {
  if (xh_loud()) tar_warn("ERROR: Malformed extended header: invalid %s=%s", keyword, value);
}

// Accepts only a value made up entirely of digits, from 0 to highest. On failure it reports the
// error and leaves *out alone, so callers keep what the member already had.
bool xh_num(const char* value, uint64_t highest, const char* keyword, uint64_t* out) {
  const DecimalRun run = scan_decimal(value, highest);
  // Syntax is judged before range, so a value with trailing text is reported as invalid even when
  // its number is also too large.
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

// Splits "[-]digits[.digits]" into whole seconds and nanoseconds that always count forward from
// them. The result is rounded down: -1.25 becomes -2 seconds and 750000000 nanoseconds.
bool xh_time(const char* value, const char* keyword, int64_t* seconds, uint32_t* nanoseconds) {
  const char* p = value;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (!is_decimal_digit(*p)) {
    xh_invalid(keyword, value);
    return false;
  }
  // The limit applies to the digits after the sign, and the negative side reaches one further than
  // the positive side.
  const uint64_t limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
  const DecimalRun run = scan_decimal(p, limit);
  p = run.end;
  const uint64_t whole = run.value;
  // The range verdict is held back until the whole text has been checked, so malformed text is
  // reported as invalid first.
  bool range = !run.over;
  uint32_t ns = 0;
  bool rest_nonzero = false;
  if (*p == '.') {
    ++p;
    int digits = 0;
    for (; is_decimal_digit(*p); ++p, ++digits) {
      // Nine digits fill the nanoseconds. Later ones only matter for rounding a negative time
      // down, so it is enough to know whether any was nonzero.
      if (digits < 9)
        ns = ns * 10 + static_cast<uint32_t>(*p - '0');
      else if (*p != '0')
        rest_nonzero = true;
    }
    // Scales a short fraction up to nanoseconds: ".5" gives 5, then eight multiplications make it
    // 500000000. A point with no digits after it is accepted as zero.
    for (int d = digits; d < 9; ++d) ns *= 10;
  }
  if (*p != '\0') {
    xh_invalid(keyword, value);
    return false;
  }
  // The negation is done unsigned, so a magnitude of 2^63 gives INT64_MIN without signed overflow.
  int64_t s = negative ? static_cast<int64_t>(0 - whole) : static_cast<int64_t>(whole);
  if (range && negative) {
    // A dropped nonzero digit moves a negative time down by one nanosecond: -0.0000000001 ends as
    // -1 second and 999999999 nanoseconds.
    if (rest_nonzero) ++ns;
    if (ns != 0) {
      // INT64_MIN with a fraction would need one second less than the type can hold.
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

// The locals keep a failed parse from changing either half of the member's earlier time.
void set_time(const char* keyword, const char* value, int64_t* s, uint32_t* ns) {
  int64_t sec;
  uint32_t nsec;
  if (xh_time(value, keyword, &sec, &nsec)) {
    *s = sec;
    *ns = nsec;
  }
}

void p_ignore(TarMemberValues&, const char*, const char*, size_t) {}
void p_atime(TarMemberValues& m, const char* k, const char* v, size_t) { set_time(k, v, &m.atime, &m.atime_ns); }
void p_ctime(TarMemberValues& m, const char* k, const char* v, size_t) { set_time(k, v, &m.ctime, &m.ctime_ns); }
void p_mtime(TarMemberValues& m, const char* k, const char* v, size_t) { set_time(k, v, &m.mtime, &m.mtime_ns); }
void p_gid(TarMemberValues& m, const char* k, const char* v, size_t) {
  // The limit of 32767 makes the cast to int16_t lossless.
  uint64_t n;
  if (xh_num(v, 32767, k, &n)) m.gid = static_cast<int16_t>(n);
}
void p_uid(TarMemberValues& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, 32767, k, &n)) m.uid = static_cast<int16_t>(n);
}
void p_gname(TarMemberValues& m, const char*, const char* v, size_t) { m.group_name = v; }
void p_uname(TarMemberValues& m, const char*, const char* v, size_t) { m.user_name = v; }
void p_linkpath(TarMemberValues& m, const char*, const char* v, size_t) { m.link_name = v; }
// stored_name keeps the value as written, while name loses its trailing slashes.
void p_path(TarMemberValues& m, const char*, const char* v, size_t) {
  m.stored_name = v;
  m.name = v;
  m.slash_cut = cut_trailing_slashes(m.name);
}
// Both size parsers write size, so the record applied last decides it, while record_size and
// sparse_size keep each kind apart. After size=512 and then GNU.sparse.realsize=4096, size is 4096
// and record_size is still 512.
void p_size(TarMemberValues& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (!xh_num(v, 0x7FFFFFFFFFFFFFFFull, k, &n)) return;
  m.size = static_cast<int64_t>(n);
  m.record_size = m.size;
}
void p_sparse_size(TarMemberValues& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (!xh_num(v, 0x7FFFFFFFFFFFFFFFull, k, &n)) return;
  m.size = static_cast<int64_t>(n);
  m.sparse_size = m.size;
}
void p_major(TarMemberValues& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, 0xFFFFFFFFull, k, &n)) m.sparse_major = static_cast<uint32_t>(n);
}
void p_minor(TarMemberValues& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, 0xFFFFFFFFull, k, &n)) m.sparse_minor = static_cast<uint32_t>(n);
}
// The map's room is the count announced; its entries are stored as they come,
// so a count alone allocates nothing.
void p_numblocks(TarMemberValues& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (!xh_num(v, 0xFFFFFFFFull, k, &n)) return;
  m.map.clear();
  m.map_room = n;
  m.map_used = 0;
}
// Resizes rather than appends because a global counts step can leave map_used above zero with an
// empty map: with map_used at 3, the map grows to four entries and the last is returned.
SparseEntry& map_slot(TarMemberValues& m) {
  if (m.map.size() <= m.map_used) m.map.resize(m.map_used + 1);
  return m.map[m.map_used];
}
// Fills the current entry without moving on, so a second offset before a numbytes overwrites the
// first.
void p_offset(TarMemberValues& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (!xh_num(v, 0x7FFFFFFFull, k, &n)) return;
  if (m.map_used < m.map_room)
    map_slot(m).offset = n;
  else if (xh_loud())
    tar_warn("ERROR: Malformed extended header: excess %s=%s\n", k, v);
}
// Completes the entry: only this step advances map_used, so within a pair the offset has to come
// first.
void p_numbytes(TarMemberValues& m, const char* k, const char* v, size_t) {
  uint64_t n;
  if (!xh_num(v, 0xFFFFFFFFull, k, &n)) return;
  if (m.map_used < m.map_room) {
    map_slot(m).length = n;
    ++m.map_used;
  } else if (xh_loud()) {
    tar_warn("ERROR: Malformed extended header: excess %s=%s", k, v);
  }
}
void p_map(TarMemberValues& m, const char* k, const char* v, size_t) { sparse_map_record(m, k, v); }
// Uses the length because the value may contain NUL bytes, which a plain text assignment would
// stop at.
void p_dumpdir(TarMemberValues& m, const char*, const char* v, size_t length) { m.dumpdir.assign(v, length); }
void p_volume_label(TarMemberValues&, const char*, const char* v, size_t) {
  if (!xh_quiet()) tar_run().volume_label = v;
}
void p_volume_filename(TarMemberValues&, const char*, const char* v, size_t) {
  if (!xh_quiet()) tar_run().volume_filename = v;
}
void p_volume_size(TarMemberValues&, const char* k, const char* v, size_t) {
  uint64_t n;
  // The number is parsed before the quiet test, so a bad value is still counted when the run's
  // fields must stay untouched.
  if (xh_num(v, UINT64_MAX, k, &n) && !xh_quiet()) tar_run().volume_size = n;
}
void p_volume_offset(TarMemberValues&, const char* k, const char* v, size_t) {
  uint64_t n;
  if (xh_num(v, UINT64_MAX, k, &n) && !xh_quiet()) tar_run().volume_offset = n;
}

// Keywords may share a parser only if they set the same fields, since build_globals treats records
// with the same parser as overriding each other.
constexpr XhKeywordRow kKeywords[] = {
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
    {"GNU.sparse.realsize", p_sparse_size},
    {"GNU.sparse.numblocks", p_numblocks},
    {"GNU.sparse.size", p_sparse_size},
    {"GNU.sparse.offset", p_offset},
    {"GNU.sparse.numbytes", p_numbytes},
    {"GNU.sparse.map", p_map},
    {"GNU.dumpdir", p_dumpdir},
    {"GNU.volume.label", p_volume_label},
    {"GNU.volume.filename", p_volume_filename},
    {"GNU.volume.size", p_volume_size},
    {"GNU.volume.offset", p_volume_offset},
};

// A bad value or unknown keyword does not end the walk; the next record is still applied.
void apply_own(void* data, const char* keyword, const char* value, size_t length) {
  auto& m = *static_cast<TarMemberValues*>(data);
  if (const XhKeywordRow* row = xh_find(keyword))
    row->parser(m, keyword, value, length);
  else if (!xh_quiet())
    tar_warn("WARNING: Ignoring unknown extended header keyword '%s'\n", keyword);
}

}  // namespace

// The match is exact and case-sensitive. Unknown keywords give null, which callers must check
// unless they filtered the keywords beforehand, as keep_global does.
const XhKeywordRow* xh_find(const char* keyword) {
  for (const XhKeywordRow& r : kKeywords)
    if (std::strcmp(r.keyword, keyword) == 0) return &r;
  return nullptr;
}

bool xh_ignored(XhParser parser) { return parser == p_ignore; }

// A new parser that depends on what earlier records left in the member must be listed here, or
// build_globals could drop a record that still matters.
bool xh_sets_alone(XhParser p) { return p != p_numblocks && p != p_offset && p != p_numbytes && p != p_map; }

// lowest is the size of a negative bound, printed with a minus sign: 0x8000000000000000 shows as
// -9223372036854775808.
void xh_range_error(const char* keyword, const char* value, uint64_t lowest, uint64_t highest) {
  if (!xh_loud()) return;
  char low[24] = "0";
  if (lowest != 0) std::snprintf(low, sizeof low, "-%" PRIu64, lowest);
  tar_warn("ERROR: Extended header %s=%s is out of range %s..%" PRIu64, keyword, value, low, highest);
}

// The member's own records come last so that they override the globals, whose list build_globals
// has already put in order of application.
void xh_apply_records(TarMemberValues& m, const XhRecords& globals, TarExtHeader& own) {
  for (const XhGlobal& g : globals) {
    if (g.counts) {
      m.map.clear();
      m.map_used = g.map_used;
      m.map_room = g.map_room;
    } else if (const XhKeywordRow* row = xh_find(g.keyword.c_str())) {
      row->parser(m, row->keyword, g.value.c_str(), g.value.size());
    }
  }
  if (own.length == 0) return;
  // The holder's first block is the header itself, so the records start one block in. The loop
  // ends at the first syntax error, and records before it stay applied.
  uint64_t pos = kTarBlock;
  while (xh_record(own, &pos, apply_own, &m)) {
  }
}

void xh_apply(TarMemberValues& m) { xh_apply_records(m, tar_run().global_records, m.ext); }

// The guard covers the whole call, so neither messages nor the run's volume fields are touched. A
// null own leaves the holder unfilled.
void xh_probe_apply(TarMemberValues& m, const XhRecords& globals, const ByteView* own) {
  const XhQuietRecords quiet;
  TarExtHeader h;
  if (own != nullptr) xh_holder_of(h, *own);
  xh_apply_records(m, globals, h);
}
