// Member decoding and the member line: block number, type and permissions,
// owner, size, date, name and the tail of links and special members. The
// owner-size and date columns grow to fit and stay grown for the whole run.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kit/json.h"
#include "kit/names.h"
#include "kit/output.h"
#include "platform/platform.h"
#include "viewers/tar/tar_header.h"
#include "viewers/tar/tar_number.h"
#include "viewers/tar/tar_state.h"

namespace {

// The type letter of every typeflag but those of regular files.
constexpr NameRow kTypeLetters[] = {
    {'5', "d"}, {'D', "d"}, {'1', "h"}, {'2', "l"}, {'3', "c"},
    {'4', "b"}, {'6', "p"}, {'7', "C"}, {'M', "M"}, {'V', "V"},
};

// A regular-file typeflag (NUL, '0' or 'S') gives 'd' when the name ends in a slash, so '0' with
// "docs/" prints as a directory. A typeflag with no row gives '?'.
char type_letter(uint8_t type, const std::string& name) {
  if (type == 0 || type == '0' || type == 'S') return !name.empty() && name.back() == '/' ? 'd' : '-';
  return name_of(kTypeLetters, type, "?")[0];
}

// The owner column: the name when the dialect keeps one, else the number.
std::string owner_column(const std::string& owner, ByteView f, int64_t (*typed)(ByteView)) {
  if (!owner.empty() && tar_run().format != FMT_V7) return owner;
  // Read first with the widest range and no type name, so a uid of 70000 prints whole though
  // tar_uid would reject it. A negative number fails here, as the lowest is 0, and goes on to the
  // typed reader: a base-256 -2 prints "-2".
  const int64_t v = tar_number(f, nullptr, 0, kTarMax64, false, false);
  char buf[24];
  if (v != -1) return dec64(v, buf);
  std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(static_cast<int16_t>(typed(f))));
  return buf;
}

}  // namespace

// Fills the run's member from its header block. The header fields, ext.length and m.size must be
// in place before the call. The dialect comes first because the later steps choose by it.
void member_decode() {
  TarMember& m = tar_run().member;
  const posix_header& f = m.header;
  const ByteView block = tar_run().header;
  tar_run().format = tar_format_of(block, f, m.ext.length);
  // The last bytes of the block as the dialect uses them (a continued file
  // keeps its offset there in any dialect).
  // The text needs them only for a sparse or a continued member; the JSON
  // form gives them for every old GNU header.
  const bool gnu_fields = f.typeflag == 'S' || json_mode();
  if ((tar_run().format == FMT_OLDGNU && gnu_fields) || f.typeflag == 'M') m.gnu = read_oldgnu_header(block);
  if (tar_run().format == FMT_STAR) {
    m.star = read_star_header(block);
    m.star_in = read_star_in_header(block);
  }
  m.mode = tar_mode(f.mode);
  m.mtime = tar_time(f.mtime);
  m.mtime_ns = 0;
  m.user_name = tar_text(f.uname);
  m.group_name = tar_text(f.gname);
  if (tar_run().format == FMT_STAR) {
    m.atime = tar_time(m.star.atime);
    m.ctime = tar_time(m.star.ctime);
  } else {
    // Zero stands for no time: tar_json_member leaves such a field out.
    m.atime = m.ctime = 0;
  }
  m.atime_ns = m.ctime_ns = 0;
  if (tar_run().format == FMT_V7) {
    m.uid = static_cast<int16_t>(tar_uid(f.uid));
    m.gid = static_cast<int16_t>(tar_gid(f.gid));
  }
  m.device = 0;
  // Kept before the steps below, since m.size is replaced for a sparse member by the size to show.
  m.stored_size = m.size;
  // Runs after the header fields are stored, so they cannot overwrite what it sets, and before the
  // sparse test, which reads the member as it stands then.
  xh_apply(m);
  tar_run().place = f.offset;
  m.sparse = member_is_sparse(m, tar_run().format);
  if (m.sparse) m.size = sparse_shown_size(m, tar_run().format);
}

// Writes ten bytes to dest, the NUL included. The three triples are alike because tar_mode folds
// all classes into one set of bits: 0644 folds to 0x180 and prints "rw-rw-rw-".
void tar_mode_text(uint16_t mode, char* dest) {
  for (size_t i = 0; i < 3; ++i) {
    dest[3 * i] = (mode & 0x100) ? 'r' : '-';
    dest[3 * i + 1] = (mode & 0x80) ? 'w' : '-';
    dest[3 * i + 2] = (mode & 0x40) ? 'x' : '-';
  }
  dest[9] = '\0';
}

// The text lies in the run's one date buffer, so it holds only until the next call.
const char* tar_date(int64_t seconds, uint32_t nanoseconds) {
  char* text = tar_run().date_text;
  constexpr size_t kText = sizeof tar_run().date_text;
  if (seconds >= 4294967295LL) {
    std::snprintf(text, kText, "<invalid time (%#x)>", static_cast<unsigned>(seconds));
    return text;
  }
  // Moves a negative time with a fraction to the whole second nearer zero: -5 with 500000000 ns
  // becomes -4.
  if (seconds < 0 && nanoseconds != 0) ++seconds;
  std::tm tm{};
  if (plat::local_fields(seconds, &tm)) {
    std::snprintf(text, kText, "%04ld-%02d-%02d %02d:%02d", static_cast<long>(tm.tm_year) + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min);
  } else {
    char digits[24];
    // Without a local time the plain seconds are shown, right-aligned to six places.
    std::snprintf(text, kText, "%6s", dec64(seconds, digits));
  }
  return text;
}

// Ordinal 7 with two long-name blocks and no long-link blocks gives 6.
uint64_t member_block(uint64_t ordinal) {
  return ordinal - tar_run().long_name_blocks - tar_run().long_link_blocks + 1;
}

TarColumns member_columns(const TarMember& m, bool with_date) {
  TarColumns c;
  const uint8_t type = m.header.typeflag;
  c.word[0] = type_letter(type, m.stored_name);
  tar_mode_text(m.mode, c.word + 1);
  if (with_date) c.date = tar_date(m.mtime, m.mtime_ns);
  c.user = owner_column(m.user_name, m.header.uid, tar_uid);
  c.group = owner_column(m.group_name, m.header.gid, tar_gid);
  if (type == '3' || type == '4') {
    // Major number from bits 8 to 15, minor from the low eight: 0x0803 prints "8,3".
    std::snprintf(c.size, sizeof c.size, "%u,%u", (m.device >> 8) & 0xFF, m.device & 0xFF);
  } else {
    char digits[24];
    const char* text = dec64(m.size, digits);
    // dec64 fills its buffer from the end and returns a pointer into it, so the digits are copied
    // to the start of c.size.
    std::memcpy(c.size, text, std::strlen(text) + 1);
  }
  return c;
}

void member_print(uint64_t ordinal) {
  const TarMember& m = tar_run().member;
  const uint8_t type = m.header.typeflag;
  const std::string& printed = m.stored_name;
  out_message("Block %" PRIu64 ": ", member_block(ordinal));
  const TarColumns c = member_columns(m, true);
  TarRun& run = tar_run();
  const int date_len = static_cast<int>(std::strlen(c.date));
  if (date_len > run.date_width) run.date_width = date_len;
  const int size_len = static_cast<int>(std::strlen(c.size));
  // The 2 counts the slash and the blank before the size. "root/root 1234" needs 14; in a column
  // of 18 the size is printed 8 wide, which puts four more blanks before it.
  const int pad = static_cast<int>(c.user.size() + c.group.size()) + size_len + 2;
  if (pad > run.owner_size_width) run.owner_size_width = pad;
  out_message("%s %s/%s %*s %-*s", c.word, c.user.c_str(), c.group.c_str(), run.owner_size_width - pad + size_len,
              c.size, run.date_width, c.date);
  out_text(" ");
  out_text(printed.c_str());
  char offset_buf[24];
  switch (type) {
    case '1':
      out_text(" link to ");
      out_text(m.link_name.c_str());
      out_text("\n");
      break;
    case '2':
      out_text(" -> ");
      out_text(m.link_name.c_str());
      out_text("\n");
      break;
    // member_decode reads m.gnu for 'M' in any dialect, so the offset is there; one that does not
    // read prints as -1.
    case 'M': out_message("--Continued at byte %s--\n", dec64(tar_umax(m.gnu.offset), offset_buf)); break;
    case 'V': out_text("--Volume Header--\n"); break;
    case 0:
    case '0':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case 'D':
    case 'S': out_text("\n"); break;
    // Reached by the typeflags that type_letter shows as '?'; a new typeflag needs both a row in
    // kTypeLetters and a case here.
    default: out_message(" unknown file type %c\n", type); break;
  }
}
