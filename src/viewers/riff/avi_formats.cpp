// The printers of the stream formats of an AVI file: the bitmap format of a
// video stream (BITMAPINFOHEADER and its colour table, printed as the bitmap
// dump prints them) and the wave format of an audio stream (WAVEFORMATEX and
// the larger structures that begin with it).
#include "kit/fields.h"
#include "kit/output.h"
#include "kit/work.h"
#include "viewers/pictures/dib.h"
#include "viewers/riff/avi.h"
#include "viewers/riff/riff_names.h"

namespace {

constexpr FieldStyle kWaveStyle{0, 45};

// Longest text shown of an ISFT or IDIT chunk.
constexpr uint64_t kShownText = 1024;

void info_text_line(ByteView file, const char* label, const RiffInfoText& t) {
  out_message("%s: %.*s\n", label, static_cast<int>(t.length < kShownText ? t.length : kShownText),
              reinterpret_cast<const char*>(file.ptr + t.text));
}

}  // namespace

uint64_t print_strf_video(ByteView file, const AviVideoFormat& v) {
  const BitmapInfoHeader& h = v.bmiHeader;
  if (h.biSize != kBitmapInfoHeaderSize)
    out_message("WARNING: lpbih->biSize = %d (%#X), should be %d (%#X)\n", static_cast<int>(h.biSize), h.biSize,
                kBitmapInfoHeaderSize, kBitmapInfoHeaderSize);
  recap_clear();
  print_info_header_block(h);
  print_colour_table_block(h, file.from(v.colour_table), gpWork->verbosity >= 3);
  recap_clear();
  return kBitmapInfoHeaderSize + 4 * uint64_t{v.colours};
}

uint64_t print_strf_audio(ByteView file, const AviAudioFormat& a) {
  const WAVEFORMATEX& w = a.wfx;
  out_message("WAVE FORMAT: %s (%#x)\n", value_name(w.wFormatTag, kWaveFormatNames), w.wFormatTag);
  out_message("WAVE FORMAT STR: structure is %s, size %u (%u)\n", a.structure, w.cbSize,
              static_cast<unsigned>(a.structure_size));
  const FieldStyle s = kWaveStyle;
  field_line(s, "Number of channels", "= %u", w.nChannels);
  field_line(s, "Sample rate (hertz)", "= %u", w.nSamplesPerSec);
  field_line(s, "Average data-transfer rate, in bytes per sec", "= %u", w.nAvgBytesPerSec);
  field_line(s, "Block alignment, in bytes", "= %u", w.nBlockAlign);
  field_line(s, "Bits per sample", "= %u", w.wBitsPerSample);
  field_line(s, "Extra format information", "= %u", w.cbSize);
  if (a.has_isft) info_text_line(file, "ISFT", a.isft);
  if (a.has_idit) info_text_line(file, "IDIT", a.idit);
  return a.consumed;
}
