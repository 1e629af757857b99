// Chunk headers of the AVI walk: id texts, bounded fields, plausibility.
#include "viewers/riff/riff_chunk.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kit/formatters.h"
#include "kit/output.h"
#include "kit/work.h"
#include "viewers/riff/fourcc_catalogue.h"
#include "viewers/riff/riff_names.h"

namespace {

bool printable(uint8_t c) { return c >= 0x20 && c <= 0x7E; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

uint32_t RiffBytes::u32(uint64_t pos) const {
  if (file.has(pos, 4)) return le32(file, pos);
  uint32_t v = 0;
  for (unsigned i = 0; i < 4; ++i) v |= static_cast<uint32_t>(::u8(file, pos + i)) << (8 * i);
  return v;
}

uint16_t RiffBytes::u16(uint64_t pos) const {
  return static_cast<uint16_t>(::u8(file, pos) | ::u8(file, pos + 1) << 8);
}

bool RiffBytes::id_is(uint64_t pos, const char* four) const {
  const uint8_t* p = file.at(pos, 4);
  return p != nullptr && std::memcmp(p, four, 4) == 0;
}

const char* fourcc_text(const RiffBytes& rb, uint64_t pos) {
  char* t = scratch_text();
  const uint8_t* p = rb.file.at(pos, 4);
  if (p == nullptr) return copy_text(t, "<BEYOND EOF>");
  size_t n = 0;
  while (n < 4 && printable(p[n])) {
    t[n] = static_cast<char>(p[n]);
    ++n;
  }
  t[n] = '\0';
  return t;
}

bool is_stream_data_id(const char* id) {
  return std::strlen(id) == 4 && digit(id[0]) && digit(id[1]) && letter(id[2]) && letter(id[3]) &&
         stream_data_kind(id[2], id[3]) != nullptr;
}

const char* stream_data_name(const char* id) {
  char* t = scratch_text();
  if (!is_stream_data_id(id)) return copy_text(t, "<NOT 'inx1' 4 chars>");
  std::snprintf(t, kScratchSize, "Number %02d: %s", (id[0] - '0') * 10 + (id[1] - '0'), stream_data_kind(id[2], id[3]));
  return t;
}

bool is_plausible_chunk(const RiffBytes& rb, uint64_t pos) {
  if (!rb.inside(pos, 8)) return false;
  const char* id = fourcc_text(rb, pos);
  if (std::strlen(id) < 3) return false;
  return is_known_chunk_id(id) || is_stream_data_id(id) || fourcc_in_catalogue(id) != 0;
}

const char* printable_prefix(const RiffBytes& rb, uint64_t pos, uint64_t length) {
  char* t = scratch_text();
  const ByteView rest = rb.file.from(pos);
  uint64_t max = length < rest.size ? length : rest.size;
  if (max > kScratchSize - 1) max = kScratchSize - 1;
  size_t n = 0;
  while (n < max && printable(rest.ptr[n])) {
    t[n] = static_cast<char>(rest.ptr[n]);
    ++n;
  }
  t[n] = '\0';
  return t;
}

const char* riff_offset_text(uint64_t pos) { return hex_offset_text(pos); }

void chunk_line(const RiffBytes& rb, uint64_t pos) {
  out_message("%s: %s %u\n", riff_offset_text(pos), fourcc_text(rb, pos), rb.size_at(pos));
}

void list_line(const RiffBytes& rb, uint64_t pos) {
  out_message("%s: %s %u %s\n", riff_offset_text(pos), fourcc_text(rb, pos), rb.size_at(pos), fourcc_text(rb, pos + 8));
}
