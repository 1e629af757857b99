// The detailed print of a WAVE file that passed the check: the format fields
// by name, the sampler and labelled-text chunks before the data, the playing
// time, and at higher verbosity the samples in hex and the frequency of
// every byte value.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kit/fields.h"
#include "kit/output.h"
#include "kit/work.h"
#include "viewers/riff/wav.h"
#include "viewers/riff/wav_names.h"

namespace {

constexpr FieldStyle kWavStyle{0, 16};

// The sampler chunk (smpl), offsets from its header.
enum SmplField : uint64_t {
  kSmplManufacturer = 8,
  kSmplProduct = 12,
  kSmplPeriod = 16,
  kSmplUnitNote = 20,
  kSmplPitch = 24,
  kSmplSmpteFormat = 28,
  kSmplSmpteOffset = 32,
  kSmplLoops = 36,
  kSmplData = 40,
};

// The labelled-text chunk (ltxt), offsets from its header.
enum LtxtField : uint64_t {
  kLtxtCuePoint = 8,
  kLtxtLength = 12,
  kLtxtPurpose = 16,
  kLtxtCountry = 20,
  kLtxtLanguage = 22,
  kLtxtDialect = 24,
  kLtxtCodePage = 26,
};

int i32(ByteView f, uint64_t pos) { return static_cast<int>(le32(f, pos)); }

// The top byte of the manufacturer word tells how many low bytes hold the id.
uint32_t manufacturer_id(uint32_t v) {
  switch (v >> 24) {
    case 2: return v & 0xFFFFu;
    case 3: return v & 0xFFFFFFu;
    default: return v & 0xFFu;
  }
}

void print_smpl(ByteView f, uint64_t p) {
  const FieldStyle s = kWavStyle;
  out_text("Dump of 'smpl' chunk ...\n");
  field_line(s, "Chunk ID", ": %#X (smpl=0x736D706C)", be32(f, p));
  field_line(s, "Chunk Data Size", ": %d", i32(f, p + 4));
  const uint32_t v = be32(f, p + kSmplManufacturer);
  field_line(s, "Manufacturer", ": %s (%#x)", midi_manufacturer_name(manufacturer_id(v)), v);
  field_line(s, "Product", ": %d", i32(f, p + kSmplProduct));
  field_line(s, "Sample Period", ": %d", i32(f, p + kSmplPeriod));
  field_line(s, "MIDI Unit Note", ": %d", i32(f, p + kSmplUnitNote));
  field_line(s, "MIDI Pitch", ": %d", i32(f, p + kSmplPitch));
  field_line(s, "SMPTE Format", ": %d", i32(f, p + kSmplSmpteFormat));
  field_line(s, "SMPTE Offset", ": %d", i32(f, p + kSmplSmpteOffset));
  field_line(s, "Sample Loops", ": %d", i32(f, p + kSmplLoops));
  field_line(s, "Sample Data", ": %d", i32(f, p + kSmplData));
}

void print_ltxt(ByteView f, uint64_t p) {
  const FieldStyle s = kWavStyle;
  out_text("Dump of 'ltxt' chunk ...\n");
  field_line(s, "Chunk ID", ": %#X (ltxt=0x6C747874)", be32(f, p));
  field_line(s, "Chunk Size", ": %d", i32(f, p + 4));
  field_line(s, "Cue Point ID", ": %d", i32(f, p + kLtxtCuePoint));
  field_line(s, "Length", ": %d", i32(f, p + kLtxtLength));
  field_line(s, "Purpose ID", ": %d", i32(f, p + kLtxtPurpose));
  field_line(s, "Country", ": %d", le16(f, p + kLtxtCountry));
  field_line(s, "Language", ": %d", le16(f, p + kLtxtLanguage));
  field_line(s, "Dialect", ": %d", le16(f, p + kLtxtDialect));
  field_line(s, "Code Page", ": %d", le16(f, p + kLtxtCodePage));
}

// Walks the chunks after the format as the check did, printing the sampler
// and labelled-text chunks; returns the position of the data chunk, or 0
// when the walk ends without one.
uint64_t walk_to_data(ByteView f) {
  for (uint64_t pos = wav_after_format(f); f.has(pos, 8); pos = wav_next_chunk(f, pos)) {
    const WavChunkKind kind = wav_chunk_kind(f, pos);
    if (kind == kWavData) return pos;
    if (kind == kWavOther && !wav_chunk_has_text_id(f, pos)) return 0;
    if (kind == kWavSampler) print_smpl(f, pos);
    if (kind == kWavLabelledText) print_ltxt(f, pos);
  }
  return 0;
}

void print_format(ByteView f, int64_t extra) {
  const FieldStyle s = kWavStyle;
  field_line(s, "Compression", ": %s", wav_compression_name(le16(f, kWavFormatTag)));
  field_line(s, "Channels", ": %s", wav_channel_name(le16(f, kWavChannels)));
  field_line(s, "Sample Rate", ": %u Hz.", le32(f, kWavSampleRate));
  field_line(s, "Bytes per Second", ": %d.", i32(f, kWavBytesPerSecond));
  field_line(s, "Bytes per Sample", ": %d.", le16(f, kWavBlockAlign));
  field_line(s, "Bits Per Sample", ": %d.", le16(f, kWavBitsPerSample));
  if (extra != 0) field_line(s, "Additional fmt", ": %" PRId64 ".", extra);
}

// Counts the data bytes into gdwByteCounts and prints their range.
void count_bytes(ByteView data) {
  uint32_t* counts = gpWork->gdwByteCounts;
  std::memset(counts, 0, sizeof gpWork->gdwByteCounts);
  for (uint64_t i = 0; i < data.size; ++i) ++counts[data.ptr[i]];
  int low = 255, high = 0;
  for (int b = 0; b < 256; ++b) {
    if (counts[b] == 0) continue;
    if (b < low) low = b;
    if (b > high) high = b;
  }
  out_message("Data has range %x (%d) to %x (%d) ...\n", low, low, high, high);
}

void frequency_table(bool all) {
  const uint32_t* counts = gpWork->gdwByteCounts;
  int non_zero = 0;
  for (int b = 0; b < 256; ++b) non_zero += counts[b] != 0;
  if (all)
    out_text("Byte value frequency table ... all\n");
  else
    out_message("Byte value frequency table ... %d non zero only.\n", non_zero);
  char line[8 * 16 + 4];
  size_t used = 0;
  int items = 0;
  for (int b = 0; b < 256; ++b) {
    if (!all && counts[b] == 0) continue;
    used += static_cast<size_t>(std::snprintf(line + used, sizeof line - used, "%02X: %06u ", b, counts[b]));
    if (++items % 8 == 0) {
      std::memcpy(line + used, "\n", 2);
      out_text(line);
      used = 0;
    }
  }
  if (used != 0) {
    std::memcpy(line + used, "\n", 2);
    out_text(line);
  }
  uint32_t max = 0, min = UINT32_MAX;
  for (int b = 0; b < 256; ++b) {
    if (counts[b] > max) max = counts[b];
    if (counts[b] < min) min = counts[b];
  }
  // The largest and the smallest of the counts that lie strictly between the
  // smallest and the largest; 0 and 4294967295 when none does.
  uint32_t below = 0, above = UINT32_MAX;
  for (int b = 0; b < 256; ++b) {
    const uint32_t c = counts[b];
    if (c <= min || c >= max) continue;
    if (c > below) below = c;
    if (c < above) above = c;
  }
  out_message("Max frequency = %u, %u, min = %u, %u\n", max, below, above, min);
}

}  // namespace

void wav_print(ByteView f) {
  const int verbosity = gpWork->verbosity;
  const int64_t extra = static_cast<int64_t>(le32(f, kWavFormatLength)) - kWavPlainFormat;
  print_format(f, extra);
  const uint64_t header = walk_to_data(f);
  // The data and what follows it are measured from the data chunk's own
  // place, whatever chunks came before it.
  const uint64_t data_at = header != 0 ? header + 8 : f.size;
  uint64_t d = header != 0 ? le32(f, header + 4) : 0;
  const uint64_t r = f.size > data_at ? f.size - data_at : 0;
  out_message("Followed by %" PRIu64 " bytes of data. %s\n", d, verbosity == 1 ? "(add -v2+ to view)" : "");
  const uint32_t per_second = le32(f, kWavBytesPerSecond);
  if (per_second != 0)
    out_message("Estimates Time  : %f seconds.\n", static_cast<double>(d) / per_second);
  else
    out_text("Estimates Time  : Bytes per Second is ZERO!\n");
  if (d > r) {
    out_message("Indicated length of data %" PRIu64 " GREATER than remainder %" PRIu64 " bytes!\n", d, r);
    d = r;
  }
  if (verbosity >= 2) {
    out_message("Hex output of data %" PRIu64 " bytes ... \n", d);
    if (verbosity >= 3) count_bytes(f.sub(data_at, d));
    wav_hex(f, data_at, d);
    if (r > d) {
      out_message("Hex of remainder of file %" PRIu64 " bytes ... \n", r - d);
      wav_hex(f, data_at + d, r - d);
    }
  }
  if (verbosity >= 8) frequency_table(verbosity >= 9);
}
