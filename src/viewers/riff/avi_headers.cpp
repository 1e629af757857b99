// The main header (AVIMAINHEADER) and the stream headers (AVISTREAMHEADER)
// of an AVI file, field by field at their offsets from the chunk header.
#include <cstdio>

#include "kit/fields.h"
#include "kit/formatters.h"
#include "kit/work.h"
#include "viewers/riff/avi.h"
#include "viewers/riff/riff_names.h"

namespace {

constexpr FieldStyle kMainStyle{0, 37};
constexpr FieldStyle kStreamStyle{0, 39};

// AVIMAINHEADER, offsets from the chunk header (64 bytes).
enum AvihField : uint64_t {
  kAvihSize = 4,
  kMicroSecPerFrame = 8,
  kMaxBytesPerSec = 12,
  kPaddingGranularity = 16,
  kAvihFlags = 20,
  kTotalFrames = 24,
  kInitialFrames = 28,
  kStreams = 32,
  kAvihBufferSize = 36,
  kWidth = 40,
  kHeight = 44,
};

// AVISTREAMHEADER, offsets from the chunk header (64 bytes).
enum StrhField : uint64_t {
  kStrhSize = 4,
  kType = 8,
  kHandler = 12,
  kStrhFlags = 16,
  kPriority = 20,
  kLanguage = 22,
  kStrhInitialFrames = 24,
  kScale = 28,
  kRate = 32,
  kStart = 36,
  kLength = 40,
  kStrhBufferSize = 44,
  kQuality = 48,
  kSampleSize = 52,
  kFrame = 56,
};

// "'vids' is a Video stream", or the unlisted-type text.
const char* stream_type_text(const char* id, int code) {
  char* t = scratch_text();
  if (const char* description = stream_type_description(code))
    std::snprintf(t, kScratchSize, "'%s' is a %s", id, description);
  else
    std::snprintf(t, kScratchSize, "'%s' is an unlisted type", id);
  return t;
}

}  // namespace

void print_avih(const RiffBytes& rb, uint64_t h) {
  const FieldStyle s = kMainStyle;
  field_line(s, "AVIMAINHEADER: Size of structure", "= %u", rb.u32(h + kAvihSize));
  field_line(s, "Microseconds between frames", "= %u", rb.u32(h + kMicroSecPerFrame));
  field_line(s, "Approximate maximum data rate", "= %u", rb.u32(h + kMaxBytesPerSec));
  field_line(s, "Padding alignment for data, in bytes", "= %u", rb.u32(h + kPaddingGranularity));
  const uint32_t flags = rb.u32(h + kAvihFlags);
  field_line(s, "Flags", "= %s (%#X)", flag_names(flags, kAvihFlagNames), flags);
  field_line(s, "Total number of frames", "= %u", rb.u32(h + kTotalFrames));
  field_line(s, "Initial frame for interleaved", "= %u", rb.u32(h + kInitialFrames));
  field_line(s, "Number of streams", "= %u", rb.u32(h + kStreams));
  field_line(s, "Suggested buffer size", "= %u", rb.u32(h + kAvihBufferSize));
  field_line(s, "Width of the AVI file in pixels", "= %u", rb.u32(h + kWidth));
  field_line(s, "Height of the AVI file in pixels", "= %u", rb.u32(h + kHeight));
}

int print_strh(const RiffBytes& rb, uint64_t h) {
  const FieldStyle s = kStreamStyle;
  const char* type = fourcc_text(rb, h + kType);
  const int code = stream_type_code(type);
  field_line(s, "AVISTREAMHEADER: Size of structure", "= %u", rb.u32(h + kStrhSize));
  field_line(s, "Type of the data", "= %s (%d)", stream_type_text(type, code), code);
  field_line(s, "Optional, identifying data handler", "= %s", fourcc_text(rb, h + kHandler));
  const uint32_t flags = rb.u32(h + kStrhFlags);
  field_line(s, "Any flags for the data stream", "= %s (%#X)", flag_names(flags, kStrhFlagNames), flags);
  field_line(s, "Specifies priority of a stream type", "= %d", rb.u16(h + kPriority));
  field_line(s, "Language tag", "= %d", rb.u16(h + kLanguage));
  field_line(s, "Audio data is skew", "= %d", static_cast<int32_t>(rb.u32(h + kStrhInitialFrames)));
  const uint32_t scale = rb.u32(h + kScale);
  const double rate = scale == 0 ? 9999.9 : static_cast<double>(rb.u32(h + kRate)) / scale;
  field_line(s, "Rate", "= %f", rate);
  field_line(s, "Starting time for this stream", "= %d", static_cast<int32_t>(rb.u32(h + kStart)));
  field_line(s, "Length of this stream", "= %d", static_cast<int32_t>(rb.u32(h + kLength)));
  field_line(s, "Buffer size", "= %u", rb.u32(h + kStrhBufferSize));
  field_line(s, "Quality", "= %u", rb.u32(h + kQuality));
  field_line(s, "Single sample size", "= %u", rb.u32(h + kSampleSize));
  field_line(s, "rcFrame (left:top:right:bottom)", "= %u:%u:%u:%u", rb.u16(h + kFrame), rb.u16(h + kFrame + 2),
             rb.u16(h + kFrame + 4), rb.u16(h + kFrame + 6));
  return code;
}
