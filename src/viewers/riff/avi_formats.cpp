// The stream formats of an AVI file: the bitmap format of a video stream
// (BITMAPINFOHEADER and its colour table, printed as the bitmap dump prints
// them) and the wave format of an audio stream (WAVEFORMATEX and the larger
// structures that begin with it).
#include <cstring>

#include "kit/fields.h"
#include "kit/output.h"
#include "kit/work.h"
#include "viewers/pictures/dib.h"
#include "viewers/riff/avi.h"
#include "viewers/riff/riff_names.h"

namespace {

constexpr FieldStyle kWaveStyle{0, 45};

// WAVEFORMATEX, offsets from the format data.
enum WaveField : uint64_t {
  kFormatTag = 0,
  kChannels = 2,
  kSamplesPerSec = 4,
  kAvgBytesPerSec = 8,
  kBlockAlign = 12,
  kBitsPerSample = 14,
  kExtraSize = 16,
};
constexpr uint64_t kWaveFormatExLength = 18;
constexpr uint64_t kPcmFormatLength = 16;  // WAVEFORMAT without cbSize

constexpr uint16_t kTagPcm = 0x0001;
constexpr uint16_t kTagMpeg = 0x0050;
constexpr uint16_t kTagMpegLayer3 = 0x0055;
constexpr uint16_t kTagExtensible = 0xFFFE;

// The structures a wave format tag names; any other tag is a WAVEFORMATEX.
constexpr NameRow kWaveStructures[] = {
    {kTagExtensible, "WAVEFORMATEXTENSIBLE"},
    {kTagMpeg, "MPEG1WAVEFORMAT"},
    {kTagMpegLayer3, "MPEGLAYER3WAVEFORMAT"},
    {kTagPcm, "WAVE_FORMAT_PCM"},
};

// The fixed size of the structure of a tag; a WAVEFORMATEX is as long as its
// extra bytes say.
uint64_t wave_structure_size(uint16_t tag, uint16_t extra) {
  switch (tag) {
    case kTagExtensible:  // WAVEFORMATEXTENSIBLE
    case kTagMpeg:        // MPEG1WAVEFORMAT
      return 40;
    case kTagMpegLayer3: return 30;  // MPEGLAYER3WAVEFORMAT
    default: return kWaveFormatExLength + extra;
  }
}

// The length of a text of one or more printable characters ended by a zero
// byte inside the first `room` bytes at pos (and inside the file); 0 when the
// bytes are not such a text.
uint64_t terminated_text(const RiffBytes& rb, uint64_t pos, uint64_t room) {
  bool terminated = false;
  const uint64_t n = text_length(rb.file, pos, room, &terminated);
  if (!terminated || n == 0) return 0;
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t c = rb.file.ptr[pos + i];
    if (c < 0x20 || c > 0x7E) return 0;
  }
  return n;
}

// Longest text shown of an ISFT or IDIT chunk.
constexpr uint64_t kShownText = 1024;

bool info_text_line(const RiffBytes& rb, const char* label, uint64_t text, uint32_t size) {
  const uint64_t n = terminated_text(rb, text, size);
  if (n == 0) return false;
  out_message("%s: %.*s\n", label, static_cast<int>(n < kShownText ? n : kShownText),
              reinterpret_cast<const char*>(rb.file.ptr + text));
  return true;
}

uint64_t even(uint64_t n) { return n + (n & 1); }

// Some files carry a 16-byte PCM format directly followed by the software
// name (ISFT) and the digitising date (IDIT); the format then ends after them.
uint64_t pcm_tag_probe(const RiffBytes& rb, uint64_t data, uint64_t s) {
  const uint64_t isft = data + kPcmFormatLength;
  if (!rb.id_is(isft, "ISFT")) return s;
  const uint32_t n = rb.size_at(isft);
  if (!info_text_line(rb, "ISFT", isft + 8, n)) return s;
  const uint64_t idit = isft + 8 + even(n);
  if (!rb.id_is(idit, "IDIT")) return s;
  const uint32_t m = rb.size_at(idit);
  if (!info_text_line(rb, "IDIT", idit + 8, m)) return s;
  const uint64_t after = idit + 8 + even(m);
  return is_known_chunk_id(fourcc_text(rb, after)) ? after - data : s;
}

}  // namespace

uint64_t print_strf_video(const RiffBytes& rb, uint64_t data) {
  // The header's fields read as zero for the bytes past the end of the file.
  uint8_t bytes[kBitmapInfoHeaderSize] = {};
  const ByteView rest = rb.file.from(data);
  if (!rest.empty()) std::memcpy(bytes, rest.ptr, rest.size < sizeof bytes ? rest.size : sizeof bytes);
  const BitmapInfoHeader h = decode_bitmap_info_header(ByteView(bytes, sizeof bytes));
  if (h.biSize != kBitmapInfoHeaderSize)
    out_message("WARNING: lpbih->biSize = %d (%#X), should be %d (%#X)\n", static_cast<int>(h.biSize), h.biSize,
                kBitmapInfoHeaderSize, kBitmapInfoHeaderSize);
  recap_clear();
  print_info_header_block(h);
  // The colour entries follow the 40 bytes of the header, whatever its size
  // field says.
  print_colour_table_block(h, rest.from(kBitmapInfoHeaderSize), gpWork->verbosity >= 3);
  recap_clear();
  const uint64_t cc = dib_colour_count(h);
  return kBitmapInfoHeaderSize + 4 * cc;
}

uint64_t print_strf_audio(const RiffBytes& rb, uint64_t data) {
  const uint16_t tag = rb.u16(data + kFormatTag);
  const uint16_t extra = rb.u16(data + kExtraSize);
  out_message("WAVE FORMAT: %s (%#x)\n", value_name(tag, kWaveFormatNames), tag);
  uint64_t s = wave_structure_size(tag, extra);
  const char* name = name_of(kWaveStructures, tag, "WAVEFORMATEX");
  out_message("WAVE FORMAT STR: structure is %s, size %u (%u)\n", name, extra, static_cast<unsigned>(s));
  const FieldStyle w = kWaveStyle;
  field_line(w, "Number of channels", "= %u", rb.u16(data + kChannels));
  field_line(w, "Sample rate (hertz)", "= %u", rb.u32(data + kSamplesPerSec));
  field_line(w, "Average data-transfer rate, in bytes per sec", "= %u", rb.u32(data + kAvgBytesPerSec));
  field_line(w, "Block alignment, in bytes", "= %u", rb.u16(data + kBlockAlign));
  field_line(w, "Bits per sample", "= %u", rb.u16(data + kBitsPerSample));
  field_line(w, "Extra format information", "= %u", extra);
  if (tag == kTagPcm) s = pcm_tag_probe(rb, data, s);
  return s;
}
