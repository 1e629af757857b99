// The tables of the WAVE viewer, as data.
#include "viewers/riff/wav_names.h"

#include <cstdio>
#include <cstring>

#include "kit/formatters.h"
#include "kit/text_scan.h"
#include "kit/work.h"

namespace {

// Ids by their leading letters; the fourth letter of "fmt " and "cue " is
// not tested.
constexpr NameRow kChunkKinds[] = {
    {kWavRiff, "RIFF"},         {kWavFormat, "fmt"},    {kWavData, "data"},    {kWavFact, "fact"},
    {kWavCue, "cue"},           {kWavPlaylist, "plst"}, {kWavList, "list"},    {kWavLabel, "labl"},
    {kWavLabelledText, "ltxt"}, {kWavNote, "note"},     {kWavSampler, "smpl"}, {kWavInstrument, "inst"},
};

// Any other count, 0 included, has no row here and gets its text from the fallback in
// wav_channel_name.
constexpr NameRow kChannels[] = {{1, "Mono"}, {2, "Stereo"}};

// The two escaped bytes in the G.711 row are the UTF-8 form of the micro sign; the hyphen after
// them ends the second escape, as it is no hex digit.
constexpr NameRow kCompressions[] = {
    {0, "Unknown"},
    {1, "PCM/uncompressed"},
    {2, "Microsoft ADPCM"},
    {6, "ITU G.711 a-law"},
    {7, "ITU G.711 \xC2\xB5-law"},
    {17, "IMA ADPCM"},
    {20, "ITU G.723 ADPCM (Yamaha)"},
    {49, "GSM 6.10"},
    {64, "ITU G.721 ADPCM"},
    {80, "MPEG"},
    {65535, "Experimental"},
};

// The one-byte manufacturer ids of the MIDI standard's first list.
constexpr NameRow kManufacturers[] = {
    {0, "Unknown"},
    {1, "Sequential Circuits"},
    {2, "Big Briar"},
    {3, "Octave / Plateau"},
    {4, "Moog"},
    {5, "Passport Designs"},
    {6, "Lexicon"},
    {7, "Kurzweil"},
    {8, "Fender"},
    {9, "Gulbransen"},
    {10, "Delta Labs"},
    {11, "Sound Comp."},
    {12, "General Electro"},
    {13, "Techmar"},
    {14, "Matthews Research"},
    {16, "Oberheim"},
    {17, "PAIA"},
    {18, "Simmons"},
    {19, "DigiDesign"},
    {20, "Fairlight"},
    {21, "JL Cooper"},
    {22, "Lowery"},
    {23, "Lin"},
    {24, "Emu"},
    {27, "Peavey"},
    {32, "Bon Tempi"},
    {33, "S.I.E.L."},
    {35, "SyntheAxe"},
    {36, "Hohner"},
    {37, "Crumar"},
    {38, "Solton"},
    {39, "Jellinghaus Ms"},
    {40, "CTS"},
    {41, "PPG"},
    {47, "Elka"},
    {54, "Cheetah"},
    {62, "Waldorf"},
    {64, "Kawai"},
    {65, "Roland"},
    {66, "Korg"},
    {67, "Yamaha"},
    {68, "Casio"},
    {70, "Kamiya Studio"},
    {71, "Akai"},
    {72, "Victor"},
    {75, "Fujitsu"},
    {76, "Sony"},
    {78, "Teac"},
    {80, "Matsushita"},
    {81, "Fostex"},
    {82, "Zoom"},
    {84, "Matsushita"},
    {85, "Suzuki"},
    {86, "Fuji Sound"},
    {87, "Acoustic Technical Laboratory"},
};

}  // namespace

// The extern declarations in the header give these two const tables external linkage; without them
// each would be local to this file.
const NameTable kWavChunkKinds = kChunkKinds;
const NameTable kMidiManufacturerNames = kManufacturers;

WavChunkKind wav_chunk_kind(ByteView file, uint64_t pos) {
  if (!file.has(pos, 4)) return kWavOther;
  // The row's own length sets how much is compared, so "fmt" matches whatever the fourth byte is.
  // No row's text begins another's, so the order of the rows does not affect the result.
  for (const NameRow& r : kWavChunkKinds)
    if (bytes_equal(file, pos, r.text, std::strlen(r.text))) return static_cast<WavChunkKind>(r.value);
  return kWavOther;
}

// The walks in wav_check, wav_json and walk_to_data ask this only after wav_chunk_kind gave
// kWavOther: true lets them step over the chunk, false ends the walk. A looser or stricter test
// here moves all three together.
bool wav_chunk_has_text_id(ByteView file, uint64_t pos) {
  // Asks for all 8 header bytes though only the id is tested, because the callers go on to use the
  // size behind it.
  const uint8_t* id = file.at(pos, 8);
  if (id == nullptr) return false;
  for (int i = 0; i < 4; ++i)
    if (!is_printable_byte(id[i])) return false;
  return true;
}

// The null default tells a missing row from a found one; 6 channels give "Unknown 6", written into
// scratch text rather than a table string.
const char* wav_channel_name(uint32_t channels) {
  if (const char* name = name_of(kChannels, channels, nullptr)) return name;
  char* t = scratch_text();
  std::snprintf(t, kScratchSize, "Unknown %d", static_cast<int>(channels));
  return t;
}

// Tag 17 gives "IMA ADPCM", while 3 has no row and gives "Undefined 3".
const char* wav_compression_name(uint32_t tag) {
  if (const char* name = name_of(kCompressions, tag, nullptr)) return name;
  char* t = scratch_text();
  std::snprintf(t, kScratchSize, "Undefined %d", static_cast<int>(tag));
  return t;
}

// Expects the id already cut out of the sampler's manufacturer word, as manufacturer_id does:
// 0x01000043 becomes 0x43, which is 67, "Yamaha". An id of 15 has no row and gives "Unlisted value
// 15 (0XF)".
const char* midi_manufacturer_name(uint32_t id) {
  if (const char* name = name_of(kManufacturers, id, nullptr)) return name;
  char* t = scratch_text();
  std::snprintf(t, kScratchSize, "Unlisted value %d (%#X)", static_cast<int>(id), id);
  return t;
}
