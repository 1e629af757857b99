// The indexes of an AVI file: the old-style index idx1 (AVIOLDINDEX), whose
// entries are checked against the chunks they point at, and the OpenDML
// index indx (AVISUPERINDEX or AVISTDINDEX).
#include <cinttypes>
#include <cstring>

#include "kit/fields.h"
#include "kit/output.h"
#include "kit/work.h"
#include "viewers/riff/avi.h"
#include "viewers/riff/riff_names.h"

namespace {

// Prints both kinds of index. For idx1, print_idx1 goes through the entries in file order, and
// print_idx1_entry formats each one with the result of idx1_entry_check, which compares the
// entry's id with the file's bytes. The walk passes in the movie base, which must be set before
// offsets relative to the movie list can match. print_indx takes a decoded header and fetches its
// entries one by one.
constexpr FieldStyle kIndexStyle{0, 30};

constexpr NameRow kIndexTypes[] = {{AVI_INDEX_OF_INDEXES, "INDEX_OF_INDEXES"},
                                   {AVI_INDEX_OF_CHUNKS, "INDEX_OF_CHUNKS"}};

}  // namespace

const char* idx1_entry_check(const RiffBytes& rb, const char* id, uint32_t offset, MovieBase base, bool first) {
  // The offset is tried from the start of the file first. Adding a 64-bit 8 prevents wrapping:
  // 0xFFFFFFFC gives 0x100000004, not 4.
  if (offset + uint64_t{8} < rb.end() && std::strcmp(fourcc_text(rb, offset), id) == 0) return "Ok1";
  if (base.set) {
    // With the base at 2000, offset 4 means an id at 2004, just after the list type.
    if (base.pos + offset + 8 > rb.end()) return "Note offset beyond EOF";
    return std::strcmp(fourcc_text(rb, base.pos + offset), id) == 0 ? "Ok" : "??";
  }
  // Only the first entry reports a missing base, so the note is not repeated down the list.
  return first ? "<pmovi NOT set>" : nullptr;
}

namespace {

void print_idx1_entry(const RiffBytes& rb, const AVIOLDINDEX_ENTRY& e, MovieBase base, bool first) {
  const char* flags = flag_names(e.dwFlags, kIdx1FlagNames);
  // This text must survive the fourcc_text call inside the check, since it is compared there and
  // printed afterwards.
  const char* id = fourcc_text(e.dwChunkId);
  const char* check = idx1_entry_check(rb, id, e.dwOffset, base, first);
  if (check != nullptr)
    out_message(" %s: off %u, sz %u, flag %s (%s)\n", stream_data_name(id), e.dwOffset, e.dwSize, flags, check);
  else
    out_message(" %s: off %u, sz %u, flag %s\n", stream_data_name(id), e.dwOffset, e.dwSize, flags);
}

}  // namespace

void print_idx1(const RiffBytes& rb, const RIFFCHUNK& index, MovieBase base) {
  const uint64_t first = index.offset + 8;
  if (first >= rb.end()) {
    out_message("%s:INDEX: points beyond end of file!\n", riff_offset_text(index.offset));
    return;
  }
  // The division drops a partial entry: 40 bytes of 16-byte entries give count 2 and the warning
  // below.
  const uint32_t count = index.cb / AVIOLDINDEX_ENTRY::kSize;
  out_message("%s:INDEX: '%s', len %u, count %u\n", riff_offset_text(index.offset), fourcc_text(index.fcc), index.cb,
              count);
  if (index.cb % AVIOLDINDEX_ENTRY::kSize != 0) out_text("warning: Size did not integer divide!\n");
  uint32_t n = 0;
  for (; n < count; ++n) {
    const uint64_t at = first + AVIOLDINDEX_ENTRY::kSize * n;
    // The count comes from the chunk's size field, so each entry is tested against the file before
    // it is decoded.
    if (!rb.inside(at, AVIOLDINDEX_ENTRY::kSize)) {
      out_message("Index reaches BEYOND end of file! remaining %d\n", static_cast<int>(count - n));
      break;
    }
    print_idx1_entry(rb, decode_old_index_entry(rb.file, at), base, n == 0);
  }
  // After an early break n is the number of entries printed, so the position is where the last of
  // them ends.
  out_message("%s:INDEX: Done len %u, count %u of %u\n", riff_offset_text(first + AVIOLDINDEX_ENTRY::kSize * n),
              index.cb, n, count);
}

void print_indx(const AVIMETAINDEX& x, ByteView file) {
  const char* stream = fourcc_text(x.dwChunkId);
  out_message("INDEX: %s, len %u, id %s - %s\n", fourcc_text(x.fcc), x.cb, stream,
              is_stream_data_id(stream) ? stream_data_name(stream) : "<Not ##ID>");
  const FieldStyle s = kIndexStyle;
  field_line(s, "wLongsPerEntry (==2)", ": %u", x.wLongsPerEntry);
  field_line(s, "bIndexSubType  (==0)", ": %u", x.bIndexSubType);
  field_line(s, "bIndexType", ": %s (%u) %#x", name_of(kIndexTypes, x.bIndexType, "UNKNOWN"), x.bIndexType,
             x.bIndexType);
  field_line(s, "nEntriesInUse", ": %u", x.nEntriesInUse);
  field_line(s, "qwBaseOffset", ": %" PRIu64, x.qwBaseOffset);
  AVIMETAINDEX_ENTRY e;
  // The loop stops at nEntriesInUse or at the first entry that fails to decode, so e is printed
  // only when filled.
  for (uint64_t n = 0; n < x.nEntriesInUse && decode_meta_index_entry(file, x, n, &e); ++n)
    out_message(" %3d: off %" PRIu64 ", siz %u, abs %s '%s' sz %u\n", static_cast<int>(n + 1), e.qwOffset, e.dwSize,
                riff_offset_text(e.qwOffset), fourcc_text(e.target.fcc), e.target.cb);
  if (x.bIndexType != AVI_INDEX_OF_INDEXES && x.bIndexType != AVI_INDEX_OF_CHUNKS)
    out_message("ERROR: %#X (%u) NOT YET SUPPORTED!\n", x.bIndexType, x.bIndexType);
}
