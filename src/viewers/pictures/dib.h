// The Windows device-independent bitmap as the bitmap dump and the AVI video
// format both print it: the BITMAPINFOHEADER record, the rules that follow
// from it (colour count, row stride, row bytes, bit-count texts, compression
// names), the header recap, and the two blocks of lines that both viewers
// print: the info-header block and the colour-table block.
//
// A video format prints them like this (the caller's own differences around):
//   recap_clear();
//   BitmapInfoHeader h = decode_bitmap_info_header(data, 0);
//   print_info_header_block(h);
//   print_colour_table_block(h, data.from(40), verbosity >= 3);
//   recap_clear();
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/names.h"

// The 40-byte BITMAPINFOHEADER, little-endian, as decoded from the file.
struct BitmapInfoHeader {
  static constexpr uint64_t kSize = 40;
  uint64_t offset = 0;  // where the record lies in the file (or in the caller's view)
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // negative: rows stored top-down
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
constexpr uint32_t kBitmapInfoHeaderSize = 40;
constexpr uint32_t kBiBitfields = 3;

// Reads the header's fields in file order (the fill of the record decoders).
void read_bitmap_info_header(ByteReader& r, BitmapInfoHeader& h);
// Decodes the header from the 40 bytes at `offset` of the view; a field that
// lies past the end of the view reads as 0.
BitmapInfoHeader decode_bitmap_info_header(ByteView v, uint64_t offset = 0);

// The later and the older headers of the same place. Neither the bitmap dump
// nor the video format prints them (both take the 40-byte header only); they
// are decoded for the record of a file whose header declares their size.
// The OS/2 BITMAPCOREHEADER: 12 bytes, 16-bit width and height.
struct BitmapCoreHeader {
  static constexpr uint64_t kSize = 12;
  uint64_t offset = 0;
  uint32_t bcSize = 0;
  uint16_t bcWidth = 0;
  uint16_t bcHeight = 0;
  uint16_t bcPlanes = 0;
  uint16_t bcBitCount = 0;
};
constexpr uint32_t kBitmapCoreHeaderSize = 12;
BitmapCoreHeader decode_bitmap_core_header(ByteView v, uint64_t offset);

// What BITMAPV4HEADER (108 bytes) and BITMAPV5HEADER (124 bytes) add after the
// 40 bytes of the info header. A field that the declared size (biSize) does
// not cover reads as 0, whatever bytes follow in the file.
struct BitmapV5Fields {
  uint32_t bV5RedMask = 0;
  uint32_t bV5GreenMask = 0;
  uint32_t bV5BlueMask = 0;
  uint32_t bV5AlphaMask = 0;
  uint32_t bV5CSType = 0;
  int32_t bV5Endpoints[9] = {};  // red, green and blue, each x, y, z in 2.30 fixed point
  uint32_t bV5GammaRed = 0;
  uint32_t bV5GammaGreen = 0;
  uint32_t bV5GammaBlue = 0;
  uint32_t bV5Intent = 0;  // V5 from here on
  uint32_t bV5ProfileData = 0;
  uint32_t bV5ProfileSize = 0;
  uint32_t bV5Reserved = 0;
};
constexpr uint32_t kBitmapV4HeaderSize = 108;
constexpr uint32_t kBitmapV5HeaderSize = 124;
// The fields of the header at `offset` that declares `declared` bytes.
BitmapV5Fields decode_bitmap_v5_fields(ByteView v, uint64_t offset, uint32_t declared);

// The colour table (or the three bit-field masks) that follows the header:
// `count` RGBQUADs declared, of which the view holds `held`, in `entries`
// (4 bytes each: blue, green, red, reserved).
struct DibColourTable {
  uint64_t offset;   // of the first entry
  uint32_t count;    // the colour count of the header
  bool masks;        // BI_BITFIELDS: the entries are the three masks
  uint32_t held;     // entries the view holds (at most count)
  ByteView entries;  // held x 4 bytes
  // Entry i (below held) as kept in gdwColourTable.
  uint32_t entry(uint32_t i) const { return le32(entries, 4 * static_cast<uint64_t>(i)); }
};
// Decodes the table of the header from `offset` of the view; entries the view
// does not hold are not counted in `held`.
DibColourTable decode_dib_colour_table(const BitmapInfoHeader& h, ByteView v, uint64_t offset);

// The rules of the header (dib_rules).
// True for the bit counts a bitmap may have: 1, 4, 8, 16, 24, 32.
bool dib_bit_count_valid(uint32_t bits);
// The colour count: the colours-used field, else the default of the bit count
// (1: 2, 4: 16, 8: 256), else 3 masks for bit-field compression, else 0.
uint32_t dib_colour_count(const BitmapInfoHeader& h);
// ((width x bits + 31) / 32) x 4: the bytes of one stored row, padding
// included. 0 for a width of 0 or less. The formula serves any bit count.
uint64_t dib_row_stride(int32_t width, uint32_t bits);
// The bytes of a row that hold pixels (1: width / 8 up, 4: width / 2 up,
// 8, 16, 24, 32: 1, 2, 3, 4 bytes a pixel; another count: width x bits / 8
// up). 0 for a width of 0 or less.
uint64_t dib_row_bytes(int32_t width, uint32_t bits);
// The count of rows, whichever way they are stored (|height|).
uint64_t dib_row_count(int32_t height);
// The text that follows the bit count (" ie Max. 256-Colours (8-bit Index)"...).
const char* bit_count_text(uint32_t bits);
// The compression names (BI_RGB, BI_RLE8, ...); bi_compression_name gives
// "UNKNOWN" for a value the table does not hold.
extern const NameTable kBiCompressionNames;
const char* bi_compression_name(uint32_t compression);

// The header recap: lines printed by print_and_remember are kept, in order, and
// print_recap prints them all again at the end of a dump. The list is emptied
// at the start and at the end of every dump and of every video format.
// Prints the text (through out_text) and keeps a copy; an empty text is
// neither printed nor kept.
void print_and_remember(const char* text);
// printf, then print_and_remember.
void remember_message(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void print_recap();
void recap_clear();

// The different (blue, green, red) triples among the first `count` entries
// (at most 256); the fourth byte of an entry is not compared.
int distinct_colour_count(const uint32_t* entries, int count);

// An entry of a colour table as kept in gdwColourTable: blue in the low byte,
// then green, red and the reserved byte.
constexpr uint8_t colour_blue(uint32_t e) { return static_cast<uint8_t>(e); }
constexpr uint8_t colour_green(uint32_t e) { return static_cast<uint8_t>(e >> 8); }
constexpr uint8_t colour_red(uint32_t e) { return static_cast<uint8_t>(e >> 16); }

// The info-header block: eleven remembered lines, from "BITMAPINFOHEADER -
// dwSize" to " ClrImp.".
void print_info_header_block(const BitmapInfoHeader& h);

// The colour-table block, when the colour count is not 0 (nothing otherwise):
// the remembered "COLOUR TABLE|MASK - Count of RGBQUADs" line, then (when
// `list_entries` is set) the column heading and the entries four to a line,
// then the "COLOUR TABLE - Count of Colours" line. `entries` holds the colour
// entries (4 bytes each); the first 256 of them replace those of
// gdwColourTable. Entries that the view does not hold are neither listed nor
// stored nor counted. Returns the count of entries the view held (at most the
// colour count).
uint32_t print_colour_table_block(const BitmapInfoHeader& h, ByteView entries, bool list_entries);
// The same block for a decoded table.
void print_colour_table(const DibColourTable& t, bool list_entries);

// The JSON form of the blocks (dib_json.cpp): the BITMAPINFOHEADER object,
// and the colour table that follows it ("colour_table": offset, count, the
// entries as [red, green, blue] or the three masks; nothing when the header
// implies none).
void json_bitmap_info_header(const BitmapInfoHeader& h);
void json_dib_colour_table(const DibColourTable& t);
