// What the GIF decoder keeps while it walks one file: the reader position, the
// colour tables, the last graphic control record and the image count, and the
// pieces of the walk that live in their own files.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/work.h"

// One colour table as listed: its entries and the special indexes that the
// transparent translation may take (-1 when the table has no such colour).
struct GifColourTable {
  uint8_t red[256], green[256], blue[256];
  int count = 0;  // entries held (at most 256)
  int teal = -1;  // the last index of (0, 128, 128)
  int black = -1;
  int white = -1;
};

// The last graphic control extension read in this file.
struct GifGraphicControl {
  uint8_t flags = 0;  // bit 0: a transparent index is given
  uint16_t delay = 0;
  uint8_t transparent = 0;
};

struct GifFile {
  ByteView file;
  const FileView* input = nullptr;  // the file at hand, which a bitmap must not replace
  uint64_t pos = 0;                 // the walk's position
  bool full = true;                 // level 1: every byte and every line
  GifGraphicControl control;
  bool has_global = false;
  GifColourTable global;
  bool has_last = false;  // a table has been listed in this file
  GifColourTable last;    // the table listed last
  int images = 0;
};

// The listing of a colour table of `count` entries (3 bytes each, all inside
// `entries`): its lines, the work record's colour entries and the table's
// record in *table.
void gif_list_colours(ByteView entries, int count, GifColourTable* table);

// Hex lines of sub-block bytes, 16 to a line with their text.
void gif_hex_lines(const uint8_t* data, uint64_t count);

// Lists the sub-blocks that start at pos, each with the heading "Skipping a
// <kind> block of %d bytes" and its hex lines; the position after the zero
// size byte, or 0 when a sub-block (or the size byte) lies past the end.
// *data_bytes, when given, receives the total of the sub-blocks' sizes.
uint64_t gif_list_sub_blocks(const GifFile& g, uint64_t pos, bool data, uint64_t* data_bytes);

// Reads and describes the extension whose label is at pos.
void gif_read_extension(GifFile& g, uint64_t pos);

// The image block whose descriptor follows the ',' at pos - 1: false on a
// structural failure; otherwise g.pos is after the image's data.
bool gif_image(GifFile& g);

// The byte reader of the extension description and of the LZW decoder: a
// byte, or -1 with "Warning: ReadByte2 ..." when none is left; a run of bytes
// into dst, false with "Warning: ReadOK2 ..." when it is cut short.
int gif_read_byte(ByteView file, uint64_t* pos);
bool gif_read_run(ByteView file, uint64_t* pos, uint8_t* dst, uint64_t count);
