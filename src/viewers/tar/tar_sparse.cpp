// Sparse members: when a member is sparse in each dialect, the map forms (old
// GNU and star maps with their extension blocks, the pax 0.0, 0.1 and 1.0
// forms), their checks and messages, and the skip of the stored data.

#include "kit/output.h"
#include "kit/text_scan.h"
#include "viewers/tar/tar_header.h"
#include "viewers/tar/tar_number.h"
#include "viewers/tar/tar_state.h"

namespace {

enum class Entry { Finish, Ok, Fail };

int sparse_format(int format) { return format == FMT_DEFAULT ? FMT_GNU : format; }

void print_named(const char* before, const std::string& name, const char* after) {
  tar_warn_text(before + name + after);
}

// Appends one entry. Old GNU and star maps grow as their entries arrive (room
// follows use); a pax map has the room its count announced.
void map_add(TarMember& m, uint64_t offset, uint64_t length, bool grows) {
  if (m.map_used == m.map_room) {
    if (!grows) {
      tar_warn("ERROR: NOT IMPLEMENTED! Aborting!!\n");
      exit_program(2);
    }
    ++m.map_room;
  }
  if (m.map.size() <= m.map_used) m.map.resize(m.map_used + 1);
  m.map[m.map_used++] = SparseEntry{offset, length};
}

// An entry of an old GNU or star map is a piece of the real file: it must lie
// inside the real size (old GNU's realsize field when it holds one; without it
// the stored size for old GNU, and only the 64-bit range for star).
Entry map_entry_from_field(TarMember& m, const sparse& entry, int64_t bound) {
  if (u8(entry.numbytes, 0) == 0) return Entry::Finish;
  const int64_t offset = tar_off(entry.offset);
  const int64_t length = tar_size(entry.numbytes);
  if (offset < 0 || length < 0 || m.stored_size < 0) return Entry::Fail;
  if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > static_cast<uint64_t>(bound)) return Entry::Fail;
  map_add(m, static_cast<uint64_t>(offset), static_cast<uint64_t>(length), true);
  return Entry::Ok;
}

// The `count` entries of a map area in turn while they are ok.
Entry read_entries(TarMember& m, const sparse* entries, size_t count, int64_t bound, Entry result) {
  for (size_t i = 0; i < count && result == Entry::Ok; ++i) result = map_entry_from_field(m, entries[i], bound);
  return result;
}

// The extension blocks that the header announces are always consumed, whatever
// their entries say, so that the stored data is skipped from where it starts.
bool read_extensions(TarMember& m, bool more, int64_t bound, Entry* result) {
  while (more) {
    const uint64_t index = blk_ordinal();
    const ByteView b = blk_next();
    if (b.empty()) {
      tar_run().place = index * kTarBlock;
      tar_warn("ERROR: Unexpected EOF in archive!\n");
      return false;
    }
    blk_consume(index);
    m.extension_offsets.push_back(index * kTarBlock);
    const sparse_header ext = read_sparse_header(b, index * kTarBlock);
    *result = read_entries(m, ext.sp, kExtEntries, bound, *result);
    more = ext.isextended != 0;
  }
  return true;
}

bool finish_map(const TarMember& m, Entry result) {
  if (result == Entry::Fail) {
    print_named("ERROR: ", m.stored_name, ": invalid sparse archive member!\n");
    return false;
  }
  return true;
}

int64_t oldgnu_bound(const TarMember& m, const oldgnu_header& gnu) {
  const int64_t real = tar_number(gnu.realsize, nullptr, 0, kTarMax63, false, true);
  return real > 0 ? real : m.size;
}

bool oldgnu_map_read(TarMember& m) {
  m.map_used = 0;
  const oldgnu_header& gnu = m.gnu;
  const int64_t bound = oldgnu_bound(m, gnu);
  Entry result = read_entries(m, gnu.sp, kHeaderEntries, bound, Entry::Ok);
  if (!read_extensions(m, gnu.isextended != 0, bound, &result)) return false;
  return finish_map(m, result);
}

// A star header holds map entries when its prefix is empty and the first
// entry's offset has its 11th digit.
bool star_holds_map(const star_in_header& star) { return star.prefix == 0 && star.sp[0].offset.bytes[10] != 0; }

bool star_map_read(TarMember& m) {
  m.map_used = 0;
  const int64_t bound = INT64_MAX;
  Entry result = Entry::Ok;
  const star_in_header& star = m.star_in;
  if (star_holds_map(star)) result = read_entries(m, star.sp, kHeaderEntries, bound, result);
  if (!read_extensions(m, star_holds_map(star) ? star.isextended != 0 : true, bound, &result)) return false;
  return finish_map(m, result);
}

// The map of a pax 1.0 member at the start of its data, one number a line.
struct LineReader {
  uint64_t index;
  ByteView block;
  uint64_t pos = 0;
  int64_t* consumed;
  bool at_end = false;

  // 0: a line was read; 1: the line is too long; 2: the blocks ended.
  int line(char* buf, size_t size) {
    size_t n = 0;
    for (;;) {
      // A full buffer ends the line before the next block is taken.
      if (n == size) return 1;
      if (pos == kTarBlock) {
        blk_consume(index);
        *consumed += static_cast<int64_t>(kTarBlock);
        index = blk_ordinal();
        block = blk_next();
        pos = 0;
      }
      if (block.empty()) {
        at_end = true;
        return 2;
      }
      const char c = static_cast<char>(block.ptr[pos++]);
      buf[n++] = c;
      if (c == '\n') {
        buf[n - 1] = '\0';
        return 0;
      }
    }
  }
};

// Decimal digits only, the whole line, at most 2^63 - 1.
bool map_number(const char* text, uint64_t* out) {
  const DecimalRun run = scan_decimal(text, kTarMax63);
  if (run.end == text || *run.end != '\0' || run.over) return false;
  *out = run.value;
  return true;
}

// Reads one number line; false (with its message) when it does not read.
bool map_line(TarMember& m, LineReader& r, uint64_t* out, const char* malformed) {
  char buf[20];
  const int got = r.line(buf, sizeof buf);
  if (got == 2) return false;  // the blocks ended: no message
  if (got == 1) {
    print_named("ERROR:", m.stored_name, ": numeric overflow in sparse archive member!\n");
    return false;
  }
  if (!map_number(buf, out)) {
    print_named("ERROR: ", m.stored_name, malformed);
    return false;
  }
  return true;
}

bool pax_map_read(TarMember& m, int64_t* consumed) {
  if (m.sparse_major == 0) return true;
  *consumed += static_cast<int64_t>(kTarBlock);
  LineReader r{blk_ordinal(), blk_next(), 0, consumed};
  bool ok = false;
  uint64_t n = 0;
  if (map_line(m, r, &n, ": malformed sparse archive member\n")) {
    // A map too large to be held at all ends the run; below that limit the
    // room is the count announced and entries are stored as they are read,
    // so that nothing is allocated for lines the archive does not hold.
    if (n > 0xFFFFFFFFull / sizeof(SparseEntry)) tar_memory_failed();
    m.map.clear();
    m.map_room = n;
    m.map_used = 0;
    ok = true;
    for (uint64_t i = 0; i < n && ok; ++i) {
      uint64_t offset = 0, length = 0;
      ok = map_line(m, r, &offset, ": malformed sparse archive member\n") &&
           map_line(m, r, &length, ": malformed sparse archive member!\n");
      if (ok) map_add(m, offset, length, false);
    }
  }
  // The block in which the map ended (or broke off) belongs to the map, so
  // the skip of the stored data starts right after it.
  if (!r.at_end) blk_consume(r.index);
  return ok;
}

}  // namespace

bool sparse_has_extensions(int format) {
  format = sparse_format(format);
  return format == FMT_OLDGNU || format == FMT_GNU || format == FMT_STAR;
}

bool sparse_first_extended(ByteView header, int format) {
  format = sparse_format(format);
  if (format == FMT_STAR) {
    const star_in_header star = read_star_in_header(header);
    return star_holds_map(star) ? star.isextended != 0 : true;
  }
  if (format == FMT_OLDGNU || format == FMT_GNU) return read_oldgnu_header(header).isextended != 0;
  return false;
}

bool member_is_sparse(const TarMember& m, int format) { return sparse_by_dialect(m, format, m.header.typeflag); }

bool sparse_by_dialect(const TarMemberValues& m, int format, uint8_t type) {
  switch (sparse_format(format)) {
    case FMT_OLDGNU:
    case FMT_GNU:
    case FMT_STAR: return type == 'S';
    case FMT_POSIX: return m.map_used > 0 || m.sparse_major != 0;
    default: return false;
  }
}

int64_t sparse_stored_size(const TarMemberValues& m, int format) {
  // A pax size record exists because the header's field cannot hold the size
  // (8 GiB and more): the stored data is as long as the record says.
  return sparse_format(format) == FMT_POSIX && m.record_size != -1 ? m.record_size : m.stored_size;
}

int64_t sparse_shown_size(const TarMemberValues& m, int format) {
  return sparse_format(format) == FMT_POSIX && m.sparse_size != -1 ? m.sparse_size : m.size;
}

int64_t sparse_read_map() {
  TarMember& m = tar_run().member;
  int64_t consumed = 0;
  switch (sparse_format(tar_run().format)) {
    case FMT_OLDGNU:
    case FMT_GNU: oldgnu_map_read(m); break;
    case FMT_STAR: star_map_read(m); break;
    case FMT_POSIX: pax_map_read(m, &consumed); break;
    default: break;
  }
  return sparse_stored_size(m, tar_run().format) - consumed;
}

void sparse_map_record(TarMemberValues& m, const char* keyword, const char* value) {
  m.map_used = 0;
  const char* p = value;
  for (;;) {
    uint64_t offset = 0, length = 0;
    for (int half = 0; half < 2; ++half) {
      if (!is_decimal_digit(*p)) {
        if (xh_loud()) tar_warn("ERROR: Malformed extended header: invalid %s=%s", keyword, p);
        return;
      }
      const char* number = p;
      const DecimalRun run = scan_decimal(p);
      p = run.end;
      if (run.over) {
        xh_range_error(keyword, number, 0, half == 0 ? 2147483647u : 4294967295u);
        return;
      }
      (half == 0 ? offset : length) = run.value;
      if (half == 1) {
        if (m.map_used < m.map_room) {
          if (m.map.size() <= m.map_used) m.map.resize(m.map_used + 1);
          m.map[m.map_used++] = SparseEntry{offset, length};
        } else {
          if (xh_loud()) tar_warn("ERROR: Malformed extended header: excess %s=%s", keyword, number);
          return;
        }
      }
      if (*p == '\0') {
        if (half == 0 && xh_loud())
          tar_warn("ERROR: Malformed extended header: invalid %s: odd number of values", keyword);
        return;
      }
      if (*p != ',') {
        if (xh_loud()) tar_warn("ERROR: Malformed extended header: invalid %s: unexpected delimiter %c", keyword, *p);
        return;
      }
      ++p;
    }
  }
}
