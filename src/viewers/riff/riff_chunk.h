// Chunk headers of a RIFF file as the AVI walker reads them: the id text, the
// sizes, the plausibility test, the stream data ids and the lines that show a
// chunk. Every read is bounded by the end of the file: a field that reaches
// past it reads as zero for the bytes past it.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "viewers/riff/riff_records.h"

// The file being walked; its size is the end bound of every test.
struct RiffBytes {
  ByteView file;

  uint64_t end() const { return file.size; }
  // True when [pos, pos + len) lies inside the file.
  bool inside(uint64_t pos, uint64_t len) const { return file.has(pos, len); }
  // The size field of the chunk at pos; its bytes past the end of the file
  // read as zero. A whole field is read in place.
  uint32_t size_at(uint64_t pos) const {
    return pos <= UINT64_MAX - 4 && file.has(pos + 4, 4) ? le32(file, pos + 4) : decode_chunk(file, pos).cb;
  }
  // The position of the chunk after the one at pos: past its data and the pad
  // byte that follows data of odd size. A file that ends right after such
  // data ends there, without the pad.
  uint64_t next_chunk(uint64_t pos) const {
    const uint32_t n = size_at(pos);
    const uint64_t after = pos + 8 + n;
    return (n & 1) != 0 && after < end() ? after + 1 : after;
  }
  // True when the four bytes at pos are those of the four-letter id.
  bool id_is(uint64_t pos, const char* four) const { return bytes_equal(file, pos, four, 4); }
};

// The id text at pos: its leading printable characters (0x20 to 0x7E), cut at
// the first other byte, or "<BEYOND EOF>" when the four bytes are not all
// inside the file. A scratch text.
const char* fourcc_text(const RiffBytes& rb, uint64_t pos);

// True for four characters: two decimal digits and the two letters of a
// stream data kind ("00dc", "01wb").
bool is_stream_data_id(const char* id_text);
// "Number %02d: %s" for a stream data id, else "<NOT 'inx1' 4 chars>"; a
// scratch text.
const char* stream_data_name(const char* id_text);

// A chunk header at pos that lies inside the file and whose id text has at
// least three characters and is a known chunk id, a stream data id or a key
// of the FOURCC catalogue.
bool is_plausible_chunk(const RiffBytes& rb, uint64_t pos);

// The leading printable characters of [pos, pos + length), at most 271 and
// never past the end of the file; a scratch text.
const char* printable_prefix(const RiffBytes& rb, uint64_t pos, uint64_t length);

// "HHHH:LLLL " for a file position; past 4 GB the higher groups of four
// digits come in front ("0001:0000:0010 ").
const char* riff_offset_text(uint64_t pos);

// "%s: %s %u\n": offset text, id text and size of a chunk.
void chunk_line(const RIFFCHUNK& chunk);
// "%s: %s %u %s\n": the same and the list type text.
void list_line(const RIFFLIST& list);
