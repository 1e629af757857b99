// The parts of the AVI viewer: the silent recognition pass, the printing pass
// and the printers of the structures it meets.
#pragma once

#include <cstdint>

#include "viewers/riff/riff_chunk.h"

// 1 when the file holds a RIFF start, a header list and a movie list.
int riff_prescan(const RiffBytes& rb);
// Prints the chunk tree; always 1.
int avi_walk(const RiffBytes& rb);

// The movie base: the position of the "movi" list type, once a movie list
// has been walked.
struct MovieBase {
  bool set = false;
  uint64_t pos = 0;
};

// Does an old index entry's id stand where it points? Offsets are counted
// from the start of the file ("Ok1") or from the movie list's type ("Ok");
// null when there is nothing to say (no movie base, past the first entry).
const char* idx1_entry_check(const RiffBytes& rb, const char* id, uint32_t offset, MovieBase base, bool first);

// Printers of the decoded structures.
void print_avih(const AVIMAINHEADER& h);
int print_strh(const AVISTREAMHEADER& h);                           // the stream type code
uint64_t print_strf_video(ByteView file, const AviVideoFormat& v);  // bytes consumed
uint64_t print_strf_audio(ByteView file, const AviAudioFormat& a);  // bytes consumed
void print_idx1(const RiffBytes& rb, const RIFFCHUNK& index, MovieBase base);
void print_indx(const AVIMETAINDEX& x, ByteView file);
