// The records of a GIF file as decoded from its bytes, each with the offset
// where it lies: the header, the logical screen descriptor, a colour table,
// the image descriptor, a data sub-block and the extensions (graphic control,
// plain text, application with the NETSCAPE2.0 looping block, comment). Every
// decoder reads its fields in file order through one ByteReader over the
// record's bytes cut at the end of the file (decode_cut): a field past the end
// reads as 0, and the caller (or the record's own `complete`) says whether the
// bytes are there.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/text_scan.h"

// The 6-byte header: "GIF" and "87a" or "89a".
struct GifHeader {
  static constexpr uint64_t kSize = 6;
  uint64_t offset = 0;
  char signature[4] = {};  // the three bytes of the file, then NUL
  char version[4] = {};
  bool complete = false;  // the file holds all six bytes
};
GifHeader decode_gif_header(ByteView file, uint64_t offset);

// The logical screen descriptor (7 bytes after the header).
struct GifLogicalScreen {
  static constexpr uint64_t kSize = 7;
  uint64_t offset = 0;
  uint16_t logical_screen_width = 0;
  uint16_t logical_screen_height = 0;
  uint8_t packed_fields = 0;  // global table flag, colour resolution, sort flag, table size
  uint8_t background_color_index = 0;
  uint8_t pixel_aspect_ratio = 0;
  bool complete = false;

  bool global_color_table_flag() const { return (packed_fields & 0x80) != 0; }
  uint8_t color_resolution() const { return static_cast<uint8_t>((packed_fields >> 4) & 7); }
  bool sort_flag() const { return (packed_fields & 0x08) != 0; }
  uint8_t size_of_global_color_table() const { return packed_fields & 7; }
};
constexpr uint64_t kGifScreenOffset = 6;
constexpr uint64_t kGifScreenEnd = 13;  // header and logical screen descriptor
GifLogicalScreen decode_gif_screen(ByteView file, uint64_t offset);

// The entries of a table of `2 << size` entries.
constexpr int gif_table_entries(uint8_t size_field) { return 2 << (size_field & 7); }

// A global or local colour table: its entries and the special indexes that
// the transparent translation may take (-1 when the table has no such colour).
struct GifColourTable {
  uint64_t offset = 0;
  uint8_t red[256], green[256], blue[256];
  int count = 0;  // entries held (at most 256)
  int teal = -1;  // the last index of (0, 128, 128)
  int black = -1;
  int white = -1;
};
// Decodes `count` entries (3 bytes each) from `offset`; false when the file
// does not hold them all.
bool decode_gif_colour_table(ByteView file, uint64_t offset, int count, GifColourTable* table);

// The image descriptor that follows the ',' separator (9 bytes).
struct GifImageDescriptor {
  static constexpr uint64_t kSize = 9;
  uint64_t offset = 0;  // of the first byte after the separator
  uint16_t image_left_position = 0;
  uint16_t image_top_position = 0;
  uint16_t image_width = 0;
  uint16_t image_height = 0;
  uint8_t packed_fields = 0;  // local table flag, interlace flag, sort flag, table size

  bool local_color_table_flag() const { return (packed_fields & 0x80) != 0; }
  bool interlace_flag() const { return (packed_fields & 0x40) != 0; }
  bool sort_flag() const { return (packed_fields & 0x20) != 0; }
  uint8_t size_of_local_color_table() const { return packed_fields & 7; }
};
constexpr uint64_t kGifImageDescriptorSize = 9;
GifImageDescriptor decode_gif_image_descriptor(ByteView file, uint64_t offset);

// The table-based image data that follows the descriptor (and the local
// table): the LZW minimum code size, then the data sub-blocks.
struct GifImageData {
  static constexpr uint64_t kSize = 1;
  uint64_t offset = 0;  // of the code size byte
  uint8_t lzw_minimum_code_size = 0;
  bool complete = false;  // the file holds the code size byte
};
GifImageData decode_gif_image_data(ByteView file, uint64_t offset);

// One data sub-block: its size byte and that many data bytes.
struct GifSubBlock {
  uint64_t offset = 0;  // of the size byte
  uint8_t block_size = 0;
  ByteView stored;        // the size byte and the data values, when complete
  bool complete = false;  // the file holds the size byte and the data values
  ByteView data_values() const { return stored.from(1); }
};
GifSubBlock decode_gif_sub_block(ByteView file, uint64_t offset);

// The graphic control extension's block (label 0xF9, 4 bytes).
struct GifGraphicControl {
  static constexpr uint64_t kSize = 4;
  uint64_t offset = 0;        // of the block's data
  uint8_t packed_fields = 0;  // disposal method, user input flag, transparent colour flag
  uint16_t delay_time = 0;    // hundredths of a second
  uint8_t transparent_color_index = 0;

  bool transparent_color_flag() const { return (packed_fields & 1) != 0; }
  uint8_t disposal_method() const { return static_cast<uint8_t>((packed_fields >> 2) & 7); }
  bool user_input_flag() const { return (packed_fields & 2) != 0; }
};

// The plain text extension's block (label 0x01, 12 bytes).
struct GifPlainText {
  static constexpr uint64_t kSize = 12;
  uint64_t offset = 0;
  uint16_t text_grid_left_position = 0;
  uint16_t text_grid_top_position = 0;
  uint16_t text_grid_width = 0;
  uint16_t text_grid_height = 0;
  uint8_t character_cell_width = 0;
  uint8_t character_cell_height = 0;
  uint8_t text_foreground_color_index = 0;
  uint8_t text_background_color_index = 0;
};

// The application extension's block (label 0xFF, 11 bytes) and, for the
// looping block "NETSCAPE2.0", its sub-block of 3 bytes: 1 and the count.
struct GifApplication {
  static constexpr uint64_t kSize = 11;
  uint64_t offset = 0;
  char application_identifier[9] = {};  // the eight bytes of the file, then NUL
  char application_authentication_code[4] = {};
  bool netscape_looping = false;  // "NETSCAPE2.0" with its looping sub-block
  uint16_t loop_count = 0;        // 0: for ever
};

// An extension: its label and first sub-block, decoded by kind, and how far the
// walk of its sub-blocks reached.
enum class GifExtensionKind { GraphicControl, Application, PlainText, Comment, Other };
enum class GifExtensionFault {
  None,
  NoLabel,     // the file ends before the label
  NoSize,      // ... before the first size byte
  FirstShort,  // ... inside the first sub-block
  NoNextSize,  // ... before a later size byte
  NextShort,   // ... inside a later sub-block
};
struct GifExtension {
  uint64_t offset = 0;  // of the label (the byte after the '!' introducer)
  uint8_t label = 0;
  GifSubBlock first;  // the first sub-block
  GifExtensionKind kind = GifExtensionKind::Other;
  GifGraphicControl graphic_control;  // kind GraphicControl
  GifPlainText plain_text;            // kind PlainText
  GifApplication application;         // kind Application
  // kind Comment and Other: the first sub-block's data values.
  GifExtensionFault fault = GifExtensionFault::None;
  uint8_t fault_size = 0;  // the size of the sub-block cut short
};
GifExtension decode_gif_extension(ByteView file, uint64_t offset);

// How text shows a byte of a block: a printable byte and DEL as themselves,
// any other as '.'.
inline char gif_shown_byte(uint8_t b) { return is_printable_byte(b) || b == 0x7F ? static_cast<char>(b) : '.'; }
