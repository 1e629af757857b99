// The constant tables of the AVI viewer and their look-ups: the wave-format
// tags, the flag words of the main header, the stream header and the old
// index, the stream types, the kinds of stream data chunks and the chunk ids
// the walker knows, with the flag-set and the exact-value formatters.
#pragma once

#include <cstdint>

#include "kit/names.h"

extern const NameTable kWaveFormatNames;  // format tag -> registering organisation
extern const NameTable kAvihFlagNames;    // AVIMAINHEADER dwFlags
extern const NameTable kStrhFlagNames;    // AVISTREAMHEADER dwFlags
extern const NameTable kIdx1FlagNames;    // AVIOLDINDEX entry dwFlags

// Stream type codes, as the stream header printer returns them.
constexpr int kStreamText = 0;
constexpr int kStreamVideo = 1;
constexpr int kStreamAudio = 2;
constexpr int kStreamMidi = 3;
constexpr int kStreamUnlisted = -1;

// The stream type code of a type id text ("vids" ...), or kStreamUnlisted.
int stream_type_code(const char* id_text);
// "Audio stream" ... for a code that stream_type_code gives; null otherwise.
const char* stream_type_description(int code);

// The description of the two letters of a stream data id ("db", "wb" ...), or
// null when they are not a key.
const char* stream_data_kind(char first, char second);

// The chunk ids the walker knows, in their fixed order.
extern const char* const kKnownChunkIds[15];
bool is_known_chunk_id(const char* id_text);

// The set form: the short names of the rows whose bits are set in the value,
// in table order and joined by " | ", with the bits no row names; "<none>"
// for 0. The text lives in a scratch text.
const char* flag_names(uint32_t value, NameTable table);
// The exact form: the name of the first row with the value, or
// "No desc for %d (%#x)!" in a scratch text.
const char* value_name(uint32_t value, NameTable table);
