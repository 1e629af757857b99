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

constexpr uint64_t kOldIndexEntry = 16;  // ckid, dwFlags, dwChunkOffset, dwChunkLength

constexpr FieldStyle kIndexStyle{0, 30};

// The OpenDML index, offsets from the chunk header.
enum IndxField : uint64_t {
  kLongsPerEntry = 8,
  kIndexSubType = 10,
  kIndexType = 11,
  kEntriesInUse = 12,
  kChunkId = 16,
  kBaseOffset = 20,
  kEntries = 32,
};
constexpr uint8_t kIndexOfIndexes = 0;
constexpr uint8_t kIndexOfChunks = 1;

constexpr NameRow kIndexTypes[] = {{kIndexOfIndexes, "INDEX_OF_INDEXES"}, {kIndexOfChunks, "INDEX_OF_CHUNKS"}};

// Does the entry's id stand where it points? Offsets are counted from the
// start of the file ("Ok1") or from the movie list's type ("Ok").
const char* entry_check(const RiffBytes& rb, const char* id, uint32_t offset, MovieBase base, bool first) {
  if (offset + uint64_t{8} < rb.end() && std::strcmp(fourcc_text(rb, offset), id) == 0) return "Ok1";
  if (base.set) {
    if (base.pos + offset + 8 > rb.end()) return "Note offset beyond EOF";
    return std::strcmp(fourcc_text(rb, base.pos + offset), id) == 0 ? "Ok" : "??";
  }
  return first ? "<pmovi NOT set>" : nullptr;
}

}  // namespace

void print_idx1(const RiffBytes& rb, uint64_t header, MovieBase base) {
  const uint64_t first = header + 8;
  if (first >= rb.end()) {
    out_message("%s:INDEX: points beyond end of file!\n", riff_offset_text(header));
    return;
  }
  const uint32_t size = rb.size_at(header);
  const uint32_t count = size / kOldIndexEntry;
  out_message("%s:INDEX: '%s', len %u, count %u\n", riff_offset_text(header), fourcc_text(rb, header), size, count);
  if (size % kOldIndexEntry != 0) out_text("warning: Size did not integer divide!\n");
  uint32_t n = 0;
  for (; n < count; ++n) {
    const uint64_t e = first + kOldIndexEntry * n;
    if (!rb.inside(e, kOldIndexEntry)) {
      out_message("Index reaches BEYOND end of file! remaining %d\n", static_cast<int>(count - n));
      break;
    }
    const char* flags = flag_names(rb.u32(e + 4), kIdx1FlagNames);
    const char* id = fourcc_text(rb, e);
    const uint32_t offset = rb.u32(e + 8);
    const uint32_t length = rb.u32(e + 12);
    const char* check = entry_check(rb, id, offset, base, n == 0);
    if (check != nullptr)
      out_message(" %s: off %u, sz %u, flag %s (%s)\n", stream_data_name(id), offset, length, flags, check);
    else
      out_message(" %s: off %u, sz %u, flag %s\n", stream_data_name(id), offset, length, flags);
  }
  out_message("%s:INDEX: Done len %u, count %u of %u\n", riff_offset_text(first + kOldIndexEntry * n), size, n, count);
}

void print_indx(const RiffBytes& rb, uint64_t header) {
  const char* stream = fourcc_text(rb, header + kChunkId);
  out_message("INDEX: %s, len %u, id %s - %s\n", fourcc_text(rb, header), rb.size_at(header), stream,
              is_stream_data_id(stream) ? stream_data_name(stream) : "<Not ##ID>");
  const uint16_t longs = rb.u16(header + kLongsPerEntry);
  const uint8_t type = rb.u8(header + kIndexType);
  const uint32_t in_use = rb.u32(header + kEntriesInUse);
  const FieldStyle s = kIndexStyle;
  field_line(s, "wLongsPerEntry (==2)", ": %u", longs);
  field_line(s, "bIndexSubType  (==0)", ": %u", rb.u8(header + kIndexSubType));
  field_line(s, "bIndexType", ": %s (%u) %#x", name_of(kIndexTypes, type, "UNKNOWN"), type, type);
  field_line(s, "nEntriesInUse", ": %u", in_use);
  field_line(s, "qwBaseOffset", ": %" PRIu64, rb.u64(header + kBaseOffset));
  // A standard index holds (offset, size) pairs; an index of indexes holds
  // four longs per entry: a 64-bit offset of the standard index, its size and
  // its duration.
  const bool super = type == kIndexOfIndexes && longs == 4;
  const uint64_t stride = super ? 16 : 8;
  for (uint64_t k = 1; k <= in_use; ++k) {
    const uint64_t e = header + kEntries + stride * (k - 1);
    if (!rb.inside(e, stride)) break;
    const uint64_t offset = super ? rb.u64(e) : rb.u32(e);
    const uint32_t size = rb.u32(e + (super ? 8 : 4));
    out_message(" %3d: off %" PRIu64 ", siz %u, abs %s '%s' sz %u\n", static_cast<int>(k), offset, size,
                riff_offset_text(offset), fourcc_text(rb, offset), rb.u32(offset + 4));
  }
  if (type != kIndexOfIndexes && type != kIndexOfChunks)
    out_message("ERROR: %#X (%u) NOT YET SUPPORTED!\n", type, type);
}
