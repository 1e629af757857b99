// The parts of the WAVE viewer: the check of the canonical layout with its
// messages, and the detailed print of a file that passed it.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "viewers/riff/riff_records.h"

// The canonical layout: the form type, then the format chunk.
constexpr uint64_t kWavForm = 8;
constexpr uint64_t kWavFormatChunk = 12;
constexpr uint64_t kWavCanonicalHeader = 44;
constexpr uint32_t kWavPlainFormat = 16;  // a format of 16 bytes: the next chunk at 36

// True when the four bytes at pos are those of the id.
inline bool wav_id_is(ByteView file, uint64_t pos, const char* four) { return bytes_equal(file, pos, four, 4); }

// The position after a chunk whose data of the given size starts at data: a
// chunk of odd size is followed by one pad byte, unless the file ends right
// after its data.
inline uint64_t wav_past_chunk(ByteView file, uint64_t data, uint32_t size) {
  const uint64_t after = data + size;
  return (size & 1u) != 0 && after < file.size ? after + 1 : after;
}

// The position of the first chunk after the format.
inline uint64_t wav_after_format(ByteView file) {
  const uint32_t length = decode_chunk(file, kWavFormatChunk).cb;
  return length > kWavPlainFormat ? wav_past_chunk(file, kWavFormatChunk + 8, length) : 36;
}

// The next chunk after the one at pos.
inline uint64_t wav_next_chunk(ByteView file, uint64_t pos) {
  return wav_past_chunk(file, pos + 8, decode_chunk(file, pos).cb);
}

// 1 when the file is a WAVE file with a format chunk and a data chunk.
int wav_check(ByteView file);
// The format, the chunks before the data, the time and the samples.
void wav_print(ByteView file);

// Hex lines of [pos, pos + length), cut at the end of the file.
void wav_hex(ByteView file, uint64_t pos, uint64_t length);
