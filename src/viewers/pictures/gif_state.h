// What the GIF decoder keeps while it walks one file: the reader position, the
// colour tables, the last graphic control record and the image count, and the
// pieces of the walk that live in their own files.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/work.h"
#include "viewers/pictures/gif_records.h"

struct GifFile {
  ByteView file;
  const FileView* input = nullptr;  // the file at hand, which a bitmap must not replace
  uint64_t pos = 0;                 // the walk's position
  bool full = true;                 // level 1: every byte and every line
  GifHeader header;
  GifLogicalScreen screen;
  GifGraphicControl control;  // the last graphic control extension read in this file
  bool has_global = false;
  GifColourTable global;
  bool has_last = false;  // a table has been listed in this file
  GifColourTable last;    // the table listed last
  int images = 0;
  bool json = false;  // the run writes JSON: the blocks go into the document's "blocks"
};

// The listing of a decoded colour table: its lines and the work record's
// colour entries.
void gif_list_colours(const GifColourTable& table);

// Hex lines of sub-block bytes, 16 to a line with their text.
void gif_hex_lines(ByteView bytes);

// Lists the sub-blocks that start at pos, each with the heading "Skipping a
// <kind> block of %d bytes" and its hex lines; the position after the zero
// size byte, or 0 when a sub-block (or the size byte) lies past the end.
// *data_bytes, when given, receives the total of the sub-blocks' sizes.
uint64_t gif_list_sub_blocks(const GifFile& g, uint64_t pos, bool data, uint64_t* data_bytes);

// Decodes the extension whose label is at pos, keeps its graphic control
// record and prints its one-line description.
void gif_read_extension(GifFile& g, uint64_t pos);
// The description of a decoded extension (or the warnings of its fault).
void gif_print_extension(const GifExtension& e);

// The image block whose descriptor follows the ',' at pos - 1: false on a
// structural failure; otherwise g.pos is after the image's data.
bool gif_image(GifFile& g);

// The byte reader of the extension description and of the LZW decoder: a
// byte, or -1 with "Warning: ReadByte2 ..." when none is left; a run of bytes
// into dst, false with "Warning: ReadOK2 ..." when it is cut short.
int gif_read_byte(ByteView file, uint64_t* pos);
bool gif_read_run(ByteView file, uint64_t* pos, uint8_t* dst, uint64_t count);
// Their warnings.
void gif_warn_no_byte();
void gif_warn_short_run();
