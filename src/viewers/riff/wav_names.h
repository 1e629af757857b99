// The tables of the WAVE viewer: chunk kinds by their ids, channel counts,
// compression codes and the MIDI manufacturers of a sampler chunk.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/names.h"

enum WavChunkKind : uint32_t {
  kWavOther = 0,
  kWavRiff = 1,
  kWavFormat = 2,
  kWavData = 3,
  kWavFact = 4,
  kWavCue = 5,
  kWavPlaylist = 6,
  kWavList = 7,
  kWavLabel = 8,
  kWavLabelledText = 9,
  kWavNote = 10,
  kWavSampler = 11,
  kWavInstrument = 12,
};

// The kind of the chunk whose header is at pos, by the first bytes of its id
// ("fmt" and "cue" by three letters); kWavOther for anything else and for a
// header that is not inside the file.
WavChunkKind wav_chunk_kind(ByteView file, uint64_t pos);
// True when the chunk header at pos is inside the file and its id is four
// printable characters: a chunk of a kind the viewer does not know, but a
// chunk all the same.
bool wav_chunk_has_text_id(ByteView file, uint64_t pos);

const char* wav_channel_name(uint32_t channels);  // "Mono", "Stereo", "Unknown %d"
const char* wav_compression_name(uint32_t tag);   // "PCM/uncompressed", ..., "Undefined %d"
const char* midi_manufacturer_name(uint32_t id);  // ..., "Unlisted value %d (%#X)"

extern const NameTable kWavChunkKinds;
extern const NameTable kMidiManufacturerNames;
