// The archive walk: member headers with the long names and extended headers
// that come before them, the listing loop with its zero blocks and damaged
// headers, and the report of the blocks left after the end of the archive.
#include <cinttypes>
#include <cstring>

#include "kit/heap_block.h"
#include "kit/json.h"
#include "kit/output.h"
#include "viewers/tar/tar.h"
#include "viewers/tar/tar_header.h"
#include "viewers/tar/tar_json.h"
#include "viewers/tar/tar_number.h"
#include "viewers/tar/tar_state.h"

namespace {

constexpr uint8_t kZeros[kTarBlock] = {};

bool is_sep(char c) { return c == '/' || c == '\\'; }

// A size of -1 counts as an extended header without data.
uint32_t ext_length(int64_t size) { return size == -1 ? 0 : static_cast<uint32_t>(size); }

// A long-name or long-link member: its header and data are consumed, its text
// is what follows the header up to the first NUL.
std::string read_long_text(int64_t size, uint64_t* blocks) {
  const uint64_t s = size > 0 ? static_cast<uint64_t>(size) : 0;
  const uint64_t total = (s + kTarBlock - 1) / kTarBlock * kTarBlock + kTarBlock;
  if (total > 0xFFFFFFFFull) tar_memory_failed();
  *blocks = total / kTarBlock;
  blk_consume(tar_run().header_index);
  std::string text;
  bool ended = false;
  for (uint64_t left = total - kTarBlock; left > 0;) {
    const uint64_t index = blk_ordinal();
    ByteView b = blk_next();
    if (b.empty()) {
      tar_run().place = index * kTarBlock;
      tar_warn("Unexpected EOF in archive");
      break;
    }
    const uint64_t take = left < kTarBlock ? left : kTarBlock;
    if (!ended) {
      bool nul = false;
      const uint64_t n = text_length(b, 0, take, &nul);
      text.append(reinterpret_cast<const char*>(b.ptr), n);
      ended = nul;
    }
    blk_consume(index);
    left -= take;
  }
  return text;
}

// The member's map when it is sparse, then where its stored data lies: the
// bytes of stored data, which the walk steps over next.
int64_t member_locate() {
  TarMember& m = tar_run().member;
  blk_consume(tar_run().header_index);
  int64_t count = 0;
  if (m.sparse)
    count = sparse_read_map();
  else if (m.header.typeflag != '5')
    count = m.size;
  m.data_offset = blk_ordinal() * kTarBlock;
  m.data_size = count > 0 ? static_cast<uint64_t>(count) : 0;
  return count;
}

// The JSON form works out what the member line shows, with the messages it
// gives, and writes the member once its data is located (before the data is
// stepped over, so that an archive cut in the data still shows it).
void member_json(uint64_t ordinal) {
  const TarMember& m = tar_run().member;
  const TarColumns columns = member_columns(m, false);
  const int64_t continued = m.header.typeflag == 'M' ? tar_umax(m.gnu.offset) : 0;
  const int64_t count = member_locate();
  tar_json_member(m, member_block(ordinal), columns, continued);
  data_skip(count);
}

void member_list() {
  const uint64_t ordinal = blk_ordinal();
  member_decode();
  if (json_mode()) {
    member_json(ordinal);
    return;
  }
  member_print(ordinal);
  data_skip(member_locate());
}

// Extended headers that no member followed.
void keep_unattached(TarMember& m) {
  TarRun& run = tar_run();
  for (TarExtended& e : m.extended) run.unattached.push_back(std::move(e));
  m.extended.clear();
}

void report_failure(int previous) {
  if (previous == HEADER_STILL_UNREAD) {
    tar_warn("This does not look like a tar archive!\n");
    tar_warn("ERROR: Skipping to next header\n");
  } else if (previous == HEADER_SUCCESS || previous == HEADER_ZERO_BLOCK) {
    tar_warn("ERROR: Skipping to next header\n");
  }
}

// What lies after the end of the archive, whole block by whole block.
void end_walk() {
  if (!tar_run().header.empty()) blk_consume(tar_run().header_index);
  const BlockCursor& c = tar_run().blocks;
  const uint64_t whole = c.file.size / kTarBlock;
  while (c.next < whole) {
    ByteView b = blk_next();
    const bool zero = std::memcmp(b.ptr, kZeros, kTarBlock) == 0;
    tar_run().trailing.push_back(TarTrailing{c.next * kTarBlock, zero});
    out_message(zero ? "Block %" PRIu64 " is ALL zeros ...\n" : "Block %" PRIu64 " is NOT all zeros ...\n", c.next + 1);
    blk_consume(c.next);
  }
}

}  // namespace

void member_clear(TarMember& m) {
  xh_release(m.ext);
  static_cast<TarMemberValues&>(m) = TarMemberValues();
}

void tar_memory_failed() {
  tar_warn("ERROR: MEMORY FAILED! Aborting!!\n");
  exit_program(-1);
}

// Finds the start of the last component, then shortens its end but keeps at least one character.
// For "a/b//" base is 2 and keep falls from 3 to 1, giving "a/b". A bare "/" has an empty last
// component and stays as it is.
bool cut_trailing_slashes(std::string& name) {
  size_t base = 0;
  const size_t len = name.size();
  // Steps over a drive prefix; without this "C:\" would be cut to "C:".
  if (len >= 2 && ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':') base = 2;
  while (base < len && is_sep(name[base])) ++base;
  bool saw_sep = false;
  for (size_t p = base; p < len; ++p) {
    if (is_sep(name[p]))
      saw_sep = true;
    else if (saw_sep) {
      base = p;
      saw_sep = false;
    }
  }
  size_t keep = len - base;
  while (keep > 1 && is_sep(name[base + keep - 1])) --keep;
  if (base + keep == len) return false;
  name.resize(base + keep);
  return true;
}

void data_skip(int64_t count) {
  while (count > 0) {
    const uint64_t index = blk_ordinal();
    if (blk_next().empty()) {
      tar_run().place = index * kTarBlock;
      tar_warn("Unexpected EOF in archive! Aborting ...\n");
      exit_program(2);
    }
    blk_consume(index);
    count -= static_cast<int64_t>(kTarBlock);
  }
}

// An extended header met before a member, as the member record keeps it.
TarExtended& extended_of(TarMember& m, int64_t size) {
  const TarRun& run = tar_run();
  TarExtended e;
  e.header = m.header;
  e.data_offset = (run.header_index + 1) * kTarBlock;
  e.data_size = size > 0 ? static_cast<uint64_t>(size) : 0;
  m.extended.push_back(std::move(e));
  return m.extended.back();
}

int read_header(TarMember& m) {
  std::string long_name, long_link;
  bool have_name = false, have_link = false;
  uint64_t name_blocks = 0, link_blocks = 0;
  TarRun& run = tar_run();
  for (;;) {
    run.header_index = blk_ordinal();
    tar_set_header(blk_next(), run.header_index * kTarBlock);
    decode_posix_header(run.header, run.header_index * kTarBlock, m.header);
    if (run.header.empty()) return HEADER_END_OF_FILE;
    const HeaderStatus status = tar_header_sum(run.header, m.header);
    if (status != HEADER_SUCCESS) return status;
    const posix_header& f = m.header;
    const uint8_t type = f.typeflag;
    m.size = type == '1' ? 0 : tar_off(f.size);
    if (type == 'L') {
      TarExtended& e = extended_of(m, m.size);
      long_name = read_long_text(m.size, &name_blocks);
      e.text = long_name;
      have_name = true;
    } else if (type == 'K') {
      TarExtended& e = extended_of(m, m.size);
      long_link = read_long_text(m.size, &link_blocks);
      e.text = long_link;
      have_link = true;
    } else if (type == 'x' || type == 'X') {
      TarExtended& e = extended_of(m, m.size);
      xh_read(m.ext, ext_length(m.size));
      e.records = xh_list(m.ext, e.header.offset);
    } else if (type == 'g') {
      TarExtended& e = extended_of(m, m.size);
      TarExtHeader holder;
      xh_read(holder, ext_length(m.size));
      e.records = xh_list(holder, e.header.offset);
      xh_global(holder);
      xh_release(holder);
    } else {
      break;
    }
  }
  const posix_header& f = m.header;
  m.data_offset = (run.header_index + 1) * kTarBlock;
  run.long_name.clear();
  run.long_name_blocks = have_name ? name_blocks : 0;
  std::string name;
  if (have_name) {
    run.long_name = long_name;
    name = long_name;
  } else {
    if (u8(f.prefix, 0) != 0 && tar_has_ustar_magic(f)) name = tar_text(f.prefix) + "/";
    name += tar_text(f.name);
  }
  m.stored_name = name;
  m.name = name;
  m.slash_cut = cut_trailing_slashes(m.name);
  run.long_link.clear();
  run.long_link_blocks = have_link ? link_blocks : 0;
  if (have_link) {
    run.long_link = long_link;
    m.link_name = long_link;
  } else {
    m.link_name = tar_text(f.linkname);
  }
  return HEADER_SUCCESS;
}

int tar_list(FileView* fv) {
  const uint64_t size = fv->bytes().size;
  if (fv->pView == nullptr || size == 0) return 0;
  const uint64_t n = blk_open(ByteView(fv->pView, size));
  const BlockRelease release(tar_run().blocks.file);
  TarRun& run = tar_run();
  run.end_offset = 0;
  run.end_zero_blocks = 0;
  run.trailing.clear();
  run.unattached.clear();
  if (json_mode()) tar_json_begin(n);
  out_message("Processing %" PRIu64 " TAR blocks ...\n", n);
  int result = 0;
  int previous = HEADER_STILL_UNREAD;
  for (uint64_t pass = 0; pass < n; ++pass) {
    member_clear(tar_run().member);
    const int status = read_header(tar_run().member);
    if (status == HEADER_SUCCESS) {
      result = 1;
      member_list();
    } else if (status == HEADER_ZERO_BLOCK) {
      run.end_offset = run.header_index * kTarBlock;
      run.end_zero_blocks = 1;
      out_message("Block %" PRIu64 " is a BLOCK OF NULs!\n", blk_ordinal() + 1);
      blk_consume(run.header_index);
      if (read_header(run.member) == HEADER_ZERO_BLOCK) {
        run.end_zero_blocks = 2;
        out_message("Block %" PRIu64 " is a BLOCK OF NULs! END OF TAR!!\n", blk_ordinal() + 1);
      } else {
        run.place = run.end_offset;
        tar_warn("WARNING: A lone block of zeros!\n");
      }
      keep_unattached(run.member);
      break;
    } else if (status == HEADER_END_OF_FILE) {
      keep_unattached(run.member);
      break;
    } else {
      keep_unattached(run.member);
      blk_consume(run.header_index);
      report_failure(previous);
    }
    previous = status;
  }
  end_walk();
  if (json_mode()) tar_json_end();
  out_message("End processing ...\n");
  return result;
}

int tar_view(FileView* fv) {
  // The walk's names, texts and maps end the run with its own message when
  // their memory cannot be had.
  const NewFailureRoute route(tar_memory_failed);
  if (tar_probe(fv) == 0) return 0;
  return tar_list(fv);
}

void tar_reset() { tar_run() = TarRun(); }
