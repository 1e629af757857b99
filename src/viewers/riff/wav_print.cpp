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
#include "viewers/riff/riff_records.h"
#include "viewers/riff/wav.h"
#include "viewers/riff/wav_names.h"

namespace {

constexpr FieldStyle kWavStyle{0, 16};

int signed32(uint32_t v) { return static_cast<int>(v); }

// The top byte of the manufacturer word tells how many low bytes hold the id.
uint32_t manufacturer_id(uint32_t v) {
  switch (v >> 24) {
    case 2: return v & 0xFFFFu;
    case 3: return v & 0xFFFFFFu;
    default: return v & 0xFFu;
  }
}

void print_smpl(const WavSamplerChunk& c) {
  const FieldStyle s = kWavStyle;
  out_text("Dump of 'smpl' chunk ...\n");
  field_line(s, "Chunk ID", ": %#X (smpl=0x736D706C)", c.ckID);
  field_line(s, "Chunk Data Size", ": %d", signed32(c.ckSize));
  field_line(s, "Manufacturer", ": %s (%#x)", midi_manufacturer_name(manufacturer_id(c.dwManufacturer)),
             c.dwManufacturer);
  field_line(s, "Product", ": %d", signed32(c.dwProduct));
  field_line(s, "Sample Period", ": %d", signed32(c.dwSamplePeriod));
  field_line(s, "MIDI Unit Note", ": %d", signed32(c.dwMIDIUnityNote));
  field_line(s, "MIDI Pitch", ": %d", signed32(c.dwMIDIPitchFraction));
  field_line(s, "SMPTE Format", ": %d", signed32(c.dwSMPTEFormat));
  field_line(s, "SMPTE Offset", ": %d", signed32(c.dwSMPTEOffset));
  field_line(s, "Sample Loops", ": %d", signed32(c.cSampleLoops));
  field_line(s, "Sample Data", ": %d", signed32(c.cbSamplerData));
}

void print_ltxt(const WavLabelledTextChunk& c) {
  const FieldStyle s = kWavStyle;
  out_text("Dump of 'ltxt' chunk ...\n");
  field_line(s, "Chunk ID", ": %#X (ltxt=0x6C747874)", c.ckID);
  field_line(s, "Chunk Size", ": %d", signed32(c.ckSize));
  field_line(s, "Cue Point ID", ": %d", signed32(c.dwName));
  field_line(s, "Length", ": %d", signed32(c.dwSampleLength));
  field_line(s, "Purpose ID", ": %d", signed32(c.dwPurposeID));
  field_line(s, "Country", ": %d", c.wCountry);
  field_line(s, "Language", ": %d", c.wLanguage);
  field_line(s, "Dialect", ": %d", c.wDialect);
  field_line(s, "Code Page", ": %d", c.wCodePage);
}

// Walks the chunks after the format as the check did, printing the sampler
// and labelled-text chunks; returns the position of the data chunk, or 0
// when the walk ends without one.
uint64_t walk_to_data(ByteView f) {
  for (uint64_t pos = wav_after_format(f); f.has(pos, 8); pos = wav_next_chunk(f, pos)) {
    const WavChunkKind kind = wav_chunk_kind(f, pos);
    if (kind == kWavData) return pos;
    if (kind == kWavOther && !wav_chunk_has_text_id(f, pos)) return 0;
    if (kind == kWavSampler) print_smpl(decode_sampler_chunk(f, pos));
    if (kind == kWavLabelledText) print_ltxt(decode_labelled_text_chunk(f, pos));
  }
  return 0;
}

void print_format(const WavFormatChunk& fmt) {
  const FieldStyle s = kWavStyle;
  const WAVEFORMATEX& w = fmt.wfx;
  field_line(s, "Compression", ": %s", wav_compression_name(w.wFormatTag));
  field_line(s, "Channels", ": %s", wav_channel_name(w.nChannels));
  field_line(s, "Sample Rate", ": %u Hz.", w.nSamplesPerSec);
  field_line(s, "Bytes per Second", ": %d.", signed32(w.nAvgBytesPerSec));
  field_line(s, "Bytes per Sample", ": %d.", w.nBlockAlign);
  field_line(s, "Bits Per Sample", ": %d.", w.wBitsPerSample);
  // The bytes of the format chunk past the 16 of a plain format.
  const int64_t extra = static_cast<int64_t>(fmt.chunk.cb) - kWavPlainFormat;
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
  const WavFormatChunk fmt = decode_wav_format_chunk(f, kWavFormatChunk);
  print_format(fmt);
  const uint64_t header = walk_to_data(f);
  // The data and what follows it are measured from the data chunk's own
  // place, whatever chunks came before it.
  const RIFFCHUNK data = decode_chunk(f, header);
  const uint64_t data_at = header != 0 ? header + 8 : f.size;
  uint64_t d = header != 0 ? data.cb : 0;
  const uint64_t r = f.size > data_at ? f.size - data_at : 0;
  out_message("Followed by %" PRIu64 " bytes of data. %s\n", d, verbosity == 1 ? "(add -v2+ to view)" : "");
  const uint32_t per_second = fmt.wfx.nAvgBytesPerSec;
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
