// The check of a WAVE file: RIFF header, format chunk, then the chunks up to
// the data chunk. Each failure is told with the bytes that caused it, and
// the file falls back to the hex dump.
#include <cinttypes>

#include "dump/hexdump.h"
#include "kit/json.h"
#include "kit/output.h"
#include "kit/work.h"
#include "viewers/riff/riff.h"
#include "viewers/riff/riff_json.h"
#include "viewers/riff/riff_records.h"
#include "viewers/riff/wav.h"
#include "viewers/riff/wav_names.h"

namespace {

// The messages print from verbosity 1; at 0 the check is silent.
bool talk() { return gpWork->verbosity >= 1; }

int fail(ByteView file, const char* line, uint64_t pos, uint64_t length) {
  if (talk()) {
    out_text(line);
    wav_hex(file, pos, length);
  }
  return 0;
}

int revert() {
  if (talk()) out_text("Reverting to simple HEX output ...\n");
  return 0;
}

}  // namespace

void wav_hex(ByteView file, uint64_t pos, uint64_t length) {
  ByteView rest = file.from(pos);
  if (length > rest.size) length = rest.size;
  // A remainder past 4 GB goes out in pieces of whole lines, one run of lines.
  constexpr uint64_t kPiece = 0xFFFF0000u;
  for (; length > kPiece; length -= kPiece) {
    mem_hex_lines(rest, static_cast<uint32_t>(kPiece));
    rest = rest.from(kPiece);
  }
  mem_hex_lines(rest, static_cast<uint32_t>(length));
}

int wav_check(ByteView file) {
  const uint64_t s = file.size;
  if (s <= kWavCanonicalHeader) {
    if (talk()) out_message("Failed on size - got %d, need more than %d!\n", static_cast<int>(s), 44);
    return revert();
  }
  if (wav_chunk_kind(file, 0) != kWavRiff || !wav_id_is(file, kWavForm, "WAVE")) {
    fail(file, "Failed on 'header' block - got -\n", 0, 12);
    return revert();
  }
  const uint32_t riff = decode_list(file, 0).cb;
  if (talk()) {
    out_message("Got 'RIFF'/'WAVE' header, File length = %d", static_cast<int>(riff));
    if (riff == s - 8)
      out_text(" ok\n");
    else
      out_message(", versus = %" PRIu64 "\n", s - 8);
  }
  const uint32_t length = decode_chunk(file, kWavFormatChunk).cb;
  if (wav_chunk_kind(file, kWavFormatChunk) != kWavFormat || length < kWavPlainFormat) {
    fail(file, "Failed on 'format' block - got -\n", kWavFormatChunk, 24);
    return revert();
  }
  if (talk()) out_message("Got 'fmt' block of length %#x, with reserved=1\n", length);
  if (length > kWavPlainFormat && gpWork->verbosity >= 9) {
    out_message("Got 'fmt' dwFormLen of %d (%#x), instead of %d (%#x)\n", static_cast<int>(length), length, 16, 16);
    wav_hex(file, kWavFormatChunk, 24);
    out_text("Followed by ...\n");
    wav_hex(file, 36, length - kWavPlainFormat);
  }
  // Every step moves on by at least the 8 bytes of a header, so the walk
  // ends at the end of the file.
  for (uint64_t pos = wav_after_format(file);; pos = wav_next_chunk(file, pos)) {
    if (!file.has(pos, 8)) {
      if (talk())
        out_message("Failed on data block - no chunk header fits at %" PRIu64 ", the file ends at %" PRIu64 "!\n", pos,
                    s);
      return revert();
    }
    const WavChunkKind kind = wav_chunk_kind(file, pos);
    const RIFFCHUNK chunk = decode_chunk(file, pos);
    if (kind == kWavData) {
      if (talk()) out_message("Got 'data' block, of length %d ...\n", static_cast<int>(chunk.cb));
      return 1;
    }
    if (kind == kWavOther && !wav_chunk_has_text_id(file, pos)) {
      fail(file, "Failed on data block - got -\n", pos, 8);
      return revert();
    }
    const uint64_t whole = 8 + uint64_t{chunk.cb};
    if (talk()) {
      out_message("Got 'chunk', of length %" PRId64 " ...\n", static_cast<int64_t>(whole));
      wav_hex(file, pos, whole);
    }
  }
}

int wav_view(FileView* fv) {
  const ByteView file = fv->bytes();
  if (!wav_check(file)) return 0;
  if (json_mode()) {
    json().take("wav");
    wav_json(file);
    return 1;
  }
  if (gpWork->verbosity == 0) return 1;
  wav_print(file);
  return 1;
}
