// The member record, the extended-header holder and the state of the walk
// that every part of the tar viewer shares for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/byteview.h"
#include "kit/page_release.h"
#include "viewers/tar/tar_header.h"

// An allocation area of an extended header; its release prints a line.
struct XhWorkArea {
  uint32_t id;
};

struct TarExtHeader {
  std::unique_ptr<XhWorkArea> area;
  uint64_t offset = 0;        // where the header block lies
  uint32_t length = 0;        // bytes held: header block plus data
  std::vector<uint8_t> text;  // the copied bytes and one NUL
};

// A step of the pax global records as they are applied to every member: a
// record, or the counts of the sparse map that a run of silent map records
// leaves behind.
struct XhGlobal {
  std::string keyword, value;
  bool counts = false;
  uint64_t map_used = 0, map_room = 0;
};
// The global records in the order they are applied (the file's last first).
using XhRecords = std::vector<XhGlobal>;

struct SparseEntry {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// A record of an extended header: "LEN KEYWORD=VALUE\n" at `offset`.
struct TarExtRecord {
  uint64_t offset = 0;
  std::string keyword, value;
};

// A header that describes what follows it: a pax extended header ('x', 'X')
// or global header ('g') with its records, a GNU long name ('L') or long link
// ('K') with its text. Its data lies at data_offset, data_size bytes.
struct TarExtended {
  posix_header header;
  uint64_t data_offset = 0, data_size = 0;
  std::vector<TarExtRecord> records;
  std::string text;
};

// What the walk reads of a member beside its header block.
struct TarMemberValues {
  // The sparse extension blocks after the header, and the extended headers
  // met before it in file order.
  std::vector<uint64_t> extension_offsets;
  std::vector<TarExtended> extended;
  // Where the stored data lies (for a sparse member, after its map).
  uint64_t data_offset = 0, data_size = 0;
  std::string stored_name;  // as found, trailing slashes kept
  std::string name;         // trailing slashes removed
  bool slash_cut = false;
  std::string link_name;
  std::string user_name;
  std::string group_name;
  uint16_t mode = 0;
  int16_t uid = 0, gid = 0;
  uint32_t device = 0;
  int64_t size = 0;
  int64_t atime = 0, mtime = 0, ctime = 0;
  uint32_t atime_ns = 0, mtime_ns = 0, ctime_ns = 0;
  int64_t stored_size = 0;
  // The pax "size" record (the stored size when the header's field cannot
  // hold it) and the real size of a pax sparse file ("GNU.sparse.size" or
  // "GNU.sparse.realsize"); -1 without such a record.
  int64_t record_size = -1;
  int64_t sparse_size = -1;
  bool sparse = false;
  uint32_t sparse_major = 0, sparse_minor = 0;
  uint64_t map_used = 0, map_room = 0;
  std::vector<SparseEntry> map;  // filled as entries arrive, never beyond map_room
  TarExtHeader ext;
  std::string dumpdir;
};

// A member: its header block and the old GNU, star and star sparse uses of
// the block's last bytes, then what the walk reads. The header is decoded
// for every block the walk reads as a header; the dialect areas for the
// dialects that have them (old GNU's for a continued file too), before
// anything reads them. So a new member clears its values alone.
struct TarMember : TarMemberValues {
  posix_header header;
  oldgnu_header gnu;
  star_header star;
  star_in_header star_in;
};

// Block cursor over the mapped file: N blocks, the last one padded with zeros
// when the file does not end on a block boundary.
struct BlockCursor {
  ByteView file;
  uint64_t count = 0;               // N
  uint64_t next = 0;                // index of the next block not yet consumed
  ReleaseBehind* behind = nullptr;  // set while a walk runs: the pages of the consumed blocks go back
  bool json = false;                // the run writes JSON: no line for each block
  uint8_t pad[512] = {};
};

// A whole block after the end of the archive.
struct TarTrailing {
  uint64_t offset = 0;
  bool zero = false;
};

// Everything the viewer keeps for the whole run.
struct TarRun {
  TarMember member;
  ByteView header;  // gpTarHeader: the block being decoded (empty: none)
  uint64_t header_index = 0;
  int format = -1;                   // giTarFormat
  std::string long_name, long_link;  // gpLongName, gpLongLink texts
  uint64_t long_name_blocks = 0, long_link_blocks = 0;
  BlockCursor blocks;
  int owner_size_width = 19;
  int date_width = 16;
  uint32_t next_area_id = 0;
  // pax global records of the last global header
  XhRecords global_records;
  // volume records: kept for the run, nothing reads them
  std::string volume_label, volume_filename;
  uint64_t volume_size = 0, volume_offset = 0;
  // Set while the probe applies records without a word; the messages it
  // would have printed are counted instead.
  bool xh_quiet = false;
  uint64_t xh_silenced = 0;
  // The base-64 warning is given once a run.
  bool base64_warned = false;
  // What the probe found: the first header's status and dialect, and the
  // offset it tested the archive to.
  int probe_status = HEADER_STILL_UNREAD;
  int probe_format = -1;
  uint64_t probe_end = 0;
  // The end of the archive: the blocks of zeros that end it (none when the
  // file ends first), the whole blocks after them, and the extended headers
  // that no member followed.
  uint64_t end_offset = 0;
  uint32_t end_zero_blocks = 0;
  std::vector<TarTrailing> trailing;
  std::vector<TarExtended> unattached;
  // Where the walk is: the offset of the header, record or block whose
  // warnings and errors are being given.
  uint64_t place = 0;
  // The texts that the number reader and the member line lend out.
  char quote_text[1000] = {};
  char bracket_text[1 + 256 + 3 + 1 + 1] = {};
  char date_text[64] = {};
};

// The viewer's state for the run: the one place it lives (inline, since the
// block cursor reaches it for every block of the archive).
inline TarRun& tar_run() {
  static TarRun g_run;
  return g_run;
}

// A warning or an error of the walk, printed as the console shows it and
// noted at TarRun::place.
void tar_warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void tar_warn_text(const std::string& text);

// Makes the block (or none) at `offset` the header being decoded.
inline void tar_set_header(ByteView block, uint64_t offset = 0) {
  TarRun& run = tar_run();
  run.header = block;
  run.place = offset;
}

// Releases every text, the map and the extended header, then clears the values.
void member_clear(TarMember& m);
// Cuts trailing '/' and '\\' from the last component; true when any were cut.
bool cut_trailing_slashes(std::string& name);

// Block cursor.
uint64_t blk_open(ByteView file);
// The page release of a walk over the cursor's file, for as long as the walk
// runs; at its end the pages up to where it got go back too.
class BlockRelease {
 public:
  explicit BlockRelease(ByteView file) : behind_(file) { tar_run().blocks.behind = &behind_; }
  ~BlockRelease() { tar_run().blocks.behind = nullptr; }
  BlockRelease(const BlockRelease&) = delete;
  BlockRelease& operator=(const BlockRelease&) = delete;

 private:
  ReleaseBehind behind_;
};
ByteView blk_next();  // empty at the end
ByteView blk_at(uint64_t index);
void blk_consume(uint64_t index);  // consume through the block of that index
uint64_t blk_ordinal();
uint64_t blk_room(uint64_t index);

// The walk.
struct FileView;
int tar_list(FileView* fv);
int tar_probe(FileView* fv);
// The probe's name of a header: prefix, '/', name; 0 when both are empty.
size_t tar_probe_name(char* dest, ByteView block);
int read_header(TarMember& m);
// Steps over `count` bytes of stored data; an archive that ends before them
// ends the run.
void data_skip(int64_t count);
[[noreturn]] void tar_memory_failed();

// Member decoding and printing.
void member_decode();
// What the member line shows, worked out from the record (the owner
// columns read their header fields with the messages they give); the date in
// local time only when asked for.
struct TarColumns {
  char word[11] = {};     // the type letter and the permissions
  const char* date = "";  // lent by tar_date
  std::string user, group;
  char size[32] = {};
};
TarColumns member_columns(const TarMember& m, bool with_date);
// The block number the member line gives: that of its first long-name or
// long-link header when it has them.
uint64_t member_block(uint64_t ordinal);
void member_print(uint64_t ordinal);
void tar_mode_text(uint16_t mode, char* dest);
const char* tar_date(int64_t seconds, uint32_t nanoseconds);

// Extended headers.
void xh_read(TarExtHeader& h, uint32_t length);
void xh_apply(TarMemberValues& m);
void xh_global(TarExtHeader& h);
void xh_release(TarExtHeader& h);
// The records of a holder in file order, read without a word; the header
// block of the holder lies at `offset`.
std::vector<TarExtRecord> xh_list(TarExtHeader& h, uint64_t offset);
// The probe's silent forms: a global header's records replace `globals`; a
// member's records (the globals, then its own when it has an extended header)
// apply to a scratch record. Nothing is printed.
void xh_probe_global(ByteView records, XhRecords& globals);
void xh_probe_apply(TarMemberValues& m, const XhRecords& globals, const ByteView* own);
// True when a message of the records may be printed; while they are applied
// silently for the probe, false (and the message is counted).
bool xh_loud();
// "ERROR: Extended header K=V is out of range LOW..HIGH"; lowest is a magnitude.
void xh_range_error(const char* keyword, const char* value, uint64_t lowest, uint64_t highest);

// Sparse members.
bool member_is_sparse(const TarMember& m, int format);
// The same test for a member of the given typeflag.
bool sparse_by_dialect(const TarMemberValues& m, int format, uint8_t typeflag);
// Reads the map of the sparse member (the extension blocks after its header,
// the map at the start of a pax 1.0 member's data); the bytes of stored data
// that follow it.
int64_t sparse_read_map();
// The length of a sparse member's stored data: its pax size record when a pax
// member has one, else the header's size field.
int64_t sparse_stored_size(const TarMemberValues& m, int format);
// What the size column shows for a sparse member: the real size of a pax
// sparse file whatever the order of its records, else the size.
int64_t sparse_shown_size(const TarMemberValues& m, int format);
// GNU.sparse.map: the pairs of a 0.1 map.
void sparse_map_record(TarMemberValues& m, const char* keyword, const char* value);
// Whether a sparse header of the dialect announces an extension block after it
// (the walk and the probe follow the chain the same way); false for dialects
// without extension blocks.
bool sparse_first_extended(ByteView header, int format);
bool sparse_has_extensions(int format);
