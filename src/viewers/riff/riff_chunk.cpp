// Chunk headers of the AVI walk: id texts, bounded fields, plausibility.
#include "viewers/riff/riff_chunk.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kit/formatters.h"
#include "kit/output.h"
#include "kit/text_scan.h"
#include "kit/work.h"
#include "viewers/riff/fourcc_catalogue.h"
#include "viewers/riff/riff_names.h"

// Turns chunk headers into text and judges whether a position in the file could start a chunk. The
// judgement works on the id text, and a hit in any one of three sources is enough. The line
// writers take records that are already decoded and read nothing from the file themselves.
const char* fourcc_text(const RiffBytes& rb, uint64_t pos) { return fourcc_text(fourcc_at(rb.file, pos)); }

bool is_stream_data_id(const char* id) {
  // The kinds are all two letters, so a kind tells the letters too.
  return std::strlen(id) == 4 && is_decimal_digit(id[0]) && is_decimal_digit(id[1]) &&
         stream_data_kind(id[2], id[3]) != nullptr;
}

const char* stream_data_name(const char* id) {
  char* t = scratch_text();
  if (!is_stream_data_id(id)) return copy_text(t, "<NOT 'inx1' 4 chars>");
  // For "01wb" the digits give 0 * 10 + 1, shown as "01". The test above ensures that
  // stream_data_kind is not null here.
  std::snprintf(t, kScratchSize, "Number %02d: %s", (id[0] - '0') * 10 + (id[1] - '0'), stream_data_kind(id[2], id[3]));
  return t;
}

bool is_plausible_chunk(const RiffBytes& rb, uint64_t pos) {
  // Has to come first, as the text "<BEYOND EOF>" would be long enough to pass the length test
  // below.
  if (!rb.inside(pos, 8)) return false;
  const char* id = fourcc_text(rb, pos);
  // A shorter text could still match a short catalogue key such as "Y8".
  if (std::strlen(id) < 3) return false;
  return is_known_chunk_id(id) || is_stream_data_id(id) || fourcc_in_catalogue(id) != 0;
}

const char* printable_prefix(const RiffBytes& rb, uint64_t pos, uint64_t length) {
  char* t = scratch_text();
  const ByteView rest = rb.file.from(pos);
  uint64_t max = length < rest.size ? length : rest.size;
  // Leaves room for the terminator.
  if (max > kScratchSize - 1) max = kScratchSize - 1;
  size_t n = 0;
  while (n < max && is_printable_byte(rest.ptr[n])) {
    t[n] = static_cast<char>(rest.ptr[n]);
    ++n;
  }
  t[n] = '\0';
  return t;
}

const char* riff_offset_text(uint64_t pos) { return hex_offset_text(pos); }

void chunk_line(const RIFFCHUNK& chunk) {
  out_message("%s: %s %u\n", riff_offset_text(chunk.offset), fourcc_text(chunk.fcc), chunk.cb);
}

void list_line(const RIFFLIST& list) {
  out_message("%s: %s %u %s\n", riff_offset_text(list.offset), fourcc_text(list.fcc), list.cb,
              fourcc_text(list.fccListType));
}
