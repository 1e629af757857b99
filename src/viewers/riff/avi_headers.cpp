// The printers of the main header (AVIMAINHEADER) and the stream headers
// (AVISTREAMHEADER) of an AVI file.
#include <cstdio>

#include "kit/fields.h"
#include "kit/formatters.h"
#include "kit/work.h"
#include "viewers/riff/avi.h"
#include "viewers/riff/riff_names.h"

namespace {

// Prints the two decoded AVI headers as labelled field lines, one style constant for each printer.
// Flag words appear both as names and as the raw number, so a bit without a name can still be
// seen. print_strh also returns the stream type code, by which the walk chooses how to decode the
// format chunk that follows.
constexpr FieldStyle kMainStyle{0, 37};
constexpr FieldStyle kStreamStyle{0, 39};

// "'vids' is a Video stream", or the unlisted-type text.
const char* stream_type_text(const char* id, int code) {
  // The text is built in memory from scratch_text(), not in a local array, so the pointer outlives
  // this call; the caller does not free it.
  char* t = scratch_text();
  // The description is found by code while id is only quoted, so both must come from the same
  // stream.
  if (const char* description = stream_type_description(code))
    std::snprintf(t, kScratchSize, "'%s' is a %s", id, description);
  else
    std::snprintf(t, kScratchSize, "'%s' is an unlisted type", id);
  return t;
}

}  // namespace

void print_avih(const AVIMAINHEADER& h) {
  const FieldStyle s = kMainStyle;
  // This size is only shown: the walk moves on by a fixed 64 bytes whatever it says.
  field_line(s, "AVIMAINHEADER: Size of structure", "= %u", h.cb);
  field_line(s, "Microseconds between frames", "= %u", h.dwMicroSecPerFrame);
  field_line(s, "Approximate maximum data rate", "= %u", h.dwMaxBytesPerSec);
  field_line(s, "Padding alignment for data, in bytes", "= %u", h.dwPaddingGranularity);
  field_line(s, "Flags", "= %s (%#X)", flag_names(h.dwFlags, kAvihFlagNames), h.dwFlags);
  field_line(s, "Total number of frames", "= %u", h.dwTotalFrames);
  field_line(s, "Initial frame for interleaved", "= %u", h.dwInitialFrames);
  field_line(s, "Number of streams", "= %u", h.dwStreams);
  field_line(s, "Suggested buffer size", "= %u", h.dwSuggestedBufferSize);
  field_line(s, "Width of the AVI file in pixels", "= %u", h.dwWidth);
  field_line(s, "Height of the AVI file in pixels", "= %u", h.dwHeight);
}

int print_strh(const AVISTREAMHEADER& h) {
  const FieldStyle s = kStreamStyle;
  const char* type = fourcc_text(h.fccType);
  const int code = stream_type_code(type);
  field_line(s, "AVISTREAMHEADER: Size of structure", "= %u", h.cb);
  field_line(s, "Type of the data", "= %s (%d)", stream_type_text(type, code), code);
  field_line(s, "Optional, identifying data handler", "= %s", fourcc_text(h.fccHandler));
  field_line(s, "Any flags for the data stream", "= %s (%#X)", flag_names(h.dwFlags, kStrhFlagNames), h.dwFlags);
  field_line(s, "Specifies priority of a stream type", "= %d", h.wPriority);
  field_line(s, "Language tag", "= %d", h.wLanguage);
  // The cast shows the field as signed, so 0xFFFFFFFF prints as -1.
  field_line(s, "Audio data is skew", "= %d", static_cast<int32_t>(h.dwInitialFrames));
  // Rate over scale gives units per second: 30000 / 1001 prints as 29.970030. A scale of 0 would
  // divide by zero, so 9999.9 is shown in its place.
  const double rate = h.dwScale == 0 ? 9999.9 : static_cast<double>(h.dwRate) / h.dwScale;
  field_line(s, "Rate", "= %f", rate);
  field_line(s, "Starting time for this stream", "= %d", static_cast<int32_t>(h.dwStart));
  field_line(s, "Length of this stream", "= %d", static_cast<int32_t>(h.dwLength));
  field_line(s, "Buffer size", "= %u", h.dwSuggestedBufferSize);
  field_line(s, "Quality", "= %u", h.dwQuality);
  field_line(s, "Single sample size", "= %u", h.dwSampleSize);
  field_line(s, "rcFrame (left:top:right:bottom)", "= %u:%u:%u:%u", h.rcFrame.left, h.rcFrame.top, h.rcFrame.right,
             h.rcFrame.bottom);
  return code;
}
