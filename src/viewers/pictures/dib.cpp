// The BITMAPINFOHEADER record, its rules and the two blocks of lines that the
// bitmap dump and the AVI video format print from it.
#include "viewers/pictures/dib.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "kit/fields.h"
#include "kit/output.h"
#include "kit/record.h"
#include "kit/work.h"

namespace {

// Decodes the info header and colour table of a bitmap, derives colour counts and row sizes from
// the header fields, and prints both blocks. The decoders fill plain records from a byte view, and
// the dib_ functions compute from header values alone, so printing and decoding share the same
// rules. Header lines go through print_and_remember so that a later recap can repeat them; colour
// entries are only printed. Printing a table also overwrites the start of gpWork->gdwColourTable,
// which is shared state.
constexpr NameRow kCompressionRows[] = {
    {0, "BI_RGB"}, {1, "BI_RLE8"}, {2, "BI_RLE4"}, {3, "BI_BITFIELDS"}, {4, "BI_JPEG"}, {5, "BI_PNG"},
};

// Each text starts with a blank because the BitCount line puts it directly behind the number. A
// count of 0 has a text here, although dib_bit_count_valid refuses it.
constexpr NameRow kBitCountTexts[] = {
    {0, " ie Bits per pixel specified or implied by JPEG or PNG compression"},
    {1, " ie Monochrome Max. 2-Colours"},
    {4, " ie Max. 16-Colours (4-bit Index)"},
    {8, " ie Max. 256-Colours (8-bit Index)"},
    {16, " ie Max. 65,536 Colours (Word per color)"},
    {24, " ie Max. 16.7 Million Colours (24-bits)"},
    {32, " ie Max. 4,295 Million Colours (32-bits)"},
};

// The colour count that a bit count implies when colours-used is 0.
uint32_t default_colours(uint32_t bits) {
  // 16, 24 and 32 bits give 0, meaning no implied table; dib_colour_count then looks at the
  // compression for masks.
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// The fields of the info-header block: " Width    = ...", the label in a column
// of nine behind one blank.
constexpr FieldStyle kInfoField{1, 9};

// One remembered field line.
__attribute__((format(printf, 2, 3))) void remember_field(const char* label, const char* fmt, ...) {
  // The line is finished in this buffer first, because print_and_remember takes plain text and not
  // a format.
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  field_vformat(line, sizeof line, kInfoField, label, fmt, ap);
  va_end(ap);
  print_and_remember(line);
}

// The image-size line: the field against stride x rows.
void print_image_size_line(const BitmapInfoHeader& h) {
  const uint64_t stride = dib_row_stride(h.biWidth, h.biBitCount);
  const uint64_t rows = dib_row_count(h.biHeight);
  const uint64_t s = stride * rows;  // stride < 2^36 and rows <= 2^31: no overflow
  char line[200];
  size_t n = field_format(line, sizeof line, kInfoField, "Img.Size", "= %u.", h.biSizeImage);
  // This test comes first, so a size field of 0 with a computed size of 0 counts as ok and not as
  // a missing size.
  if (h.biSizeImage == s)
    n += std::snprintf(line + n, sizeof line - n, " ok");
  else if (h.biSizeImage != 0)
    n += std::snprintf(line + n, sizeof line - n, " (at variance to %" PRIu64 "?)", s);
  else
    n += std::snprintf(line + n, sizeof line - n, " Seems zero is ok, Should be %" PRIu64 ".", s);
  // The product is appended in all three cases. For 24 bits, width 3 and height -2 it reads
  // (12x2=24).
  std::snprintf(line + n, sizeof line - n, " (%" PRIu64 "x%" PRIu64 "=%" PRIu64 ")\r\n", stride, rows, s);
  print_and_remember(line);
}

}  // namespace

// The extern declaration in dib.h gives this const object external linkage; without it the name
// would be local to this file.
const NameTable kBiCompressionNames{kCompressionRows};

// The order of the reads is the stored layout, so moving one shifts every field after it. Width,
// height and the two resolutions are signed, and the casts bring back negative values.
void read_bitmap_info_header(ByteReader& r, BitmapInfoHeader& h) {
  h.biSize = r.le32();
  h.biWidth = static_cast<int32_t>(r.le32());
  h.biHeight = static_cast<int32_t>(r.le32());
  h.biPlanes = r.le16();
  h.biBitCount = r.le16();
  h.biCompression = r.le32();
  h.biSizeImage = r.le32();
  h.biXPelsPerMeter = static_cast<int32_t>(r.le32());
  h.biYPelsPerMeter = static_cast<int32_t>(r.le32());
  h.biClrUsed = r.le32();
  h.biClrImportant = r.le32();
}

BitmapInfoHeader decode_bitmap_info_header(ByteView v, uint64_t offset) {
  return decode_cut<BitmapInfoHeader>(v, offset, read_bitmap_info_header);
}

// Width and height are unsigned 16-bit words here, so unlike biHeight, bcHeight cannot mark
// top-down rows by a negative value.
BitmapCoreHeader decode_bitmap_core_header(ByteView v, uint64_t offset) {
  return decode_cut<BitmapCoreHeader>(v, offset, [](ByteReader& r, BitmapCoreHeader& h) {
    h.bcSize = r.le32();
    h.bcWidth = r.le16();
    h.bcHeight = r.le16();
    h.bcPlanes = r.le16();
    h.bcBitCount = r.le16();
  });
}

BitmapV5Fields decode_bitmap_v5_fields(ByteView v, uint64_t offset, uint32_t declared) {
  // The reader runs over the declared bytes only: a field they do not cover
  // reads as 0.
  ByteReader r(record_bytes(v, offset, declared));
  // The extra fields start behind the 40 bytes shared with the info header. With 108 declared
  // bytes the reads are covered up to bV5GammaBlue, and the four fields from bV5Intent on stay 0.
  r.skip(kBitmapInfoHeaderSize);
  BitmapV5Fields f;
  f.bV5RedMask = r.le32();
  f.bV5GreenMask = r.le32();
  f.bV5BlueMask = r.le32();
  f.bV5AlphaMask = r.le32();
  f.bV5CSType = r.le32();
  for (int32_t& e : f.bV5Endpoints) e = static_cast<int32_t>(r.le32());
  f.bV5GammaRed = r.le32();
  f.bV5GammaGreen = r.le32();
  f.bV5GammaBlue = r.le32();
  f.bV5Intent = r.le32();
  f.bV5ProfileData = r.le32();
  f.bV5ProfileSize = r.le32();
  f.bV5Reserved = r.le32();
  return f;
}

DibColourTable decode_dib_colour_table(const BitmapInfoHeader& h, ByteView v, uint64_t offset) {
  DibColourTable t;
  t.offset = offset;
  t.count = dib_colour_count(h);
  t.masks = h.biCompression == kBiBitfields;
  const ByteView rest = v.from(offset);
  // The declared count comes from the file and may exceed the data, so loops over entries must
  // stop at held. With 256 declared and 1002 bytes left, held is 250 and the 2 odd bytes are
  // dropped.
  t.held = static_cast<uint32_t>(std::min<uint64_t>(t.count, rest.size / 4));
  t.entries = rest.sub(0, 4 * static_cast<uint64_t>(t.held));
  return t;
}

bool dib_bit_count_valid(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

uint32_t dib_colour_count(const BitmapInfoHeader& h) {
  // A non-zero colours-used field wins over everything else, even for bit-field compression. The 3
  // masks are assumed only when the bit count implies no table, as with 16 or 32 bits.
  if (h.biClrUsed != 0) return h.biClrUsed;
  const uint32_t cc = default_colours(h.biBitCount);
  if (cc == 0 && h.biCompression == kBiBitfields) return 3;
  return cc;
}

uint64_t dib_row_stride(int32_t width, uint32_t bits) {
  if (width <= 0) return 0;
  // Widening before the multiplication keeps a large width from overflowing. Rounding goes up to
  // whole 32-bit units: width 3 at 24 bits gives (72 + 31) / 32 = 3 units, so 12 bytes.
  return (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
}

// The stride without its padding: width 3 at 24 bits gives 9 bytes of a 12-byte row, and width 5
// at 4 bits gives 3 of 4. The sub-byte cases round up so that a last, partly filled byte is
// counted.
uint64_t dib_row_bytes(int32_t width, uint32_t bits) {
  if (width <= 0) return 0;
  const uint64_t w = static_cast<uint64_t>(width);
  switch (bits) {
    case 1: return (w + 7) / 8;
    case 4: return (w + 1) / 2;
    case 8: return w;
    case 16: return 2 * w;
    case 24: return 3 * w;
    case 32: return 4 * w;
    default: return (w * bits + 7) / 8;
  }
}

uint64_t dib_row_count(int32_t height) {
  // The height is widened before it is negated, because -2147483648 has no positive counterpart in
  // 32 bits.
  return height < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(height)) : static_cast<uint64_t>(height);
}

const char* bit_count_text(uint32_t bits) { return name_of(kBitCountTexts, bits, " Un-recognised BitCount value!"); }

const char* bi_compression_name(uint32_t compression) { return name_of(kBiCompressionNames, compression, "UNKNOWN"); }

int distinct_colour_count(const uint32_t* entries, int count) {
  if (entries == nullptr || count <= 0) return 0;
  // The limit matches the local buffer, which also leaves the caller's entries unsorted.
  const int n = std::min(count, 256);
  uint32_t rgb[256];
  // Dropping the top byte makes 0x00FF0000 and 0xFFFF0000 the same colour.
  for (int i = 0; i < n; ++i) rgb[i] = entries[i] & 0xFFFFFFu;
  // std::unique removes only neighbouring duplicates, so the values must be sorted first.
  std::sort(rgb, rgb + n);
  return static_cast<int>(std::unique(rgb, rgb + n) - rgb);
}

// Every line is added to the recap, which is not emptied here; the caller clears it before and
// after its dump.
void print_info_header_block(const BitmapInfoHeader& h) {
  remember_message("BITMAPINFOHEADER - dwSize =  %u Bytes  (%#x)\r\n", h.biSize, h.biSize);
  remember_field("Width", "= %d Pixels\r\n", h.biWidth);
  remember_field("Height", "= %d Pixels\r\n", h.biHeight);
  remember_field("Planes", "= %u (Should be 1!)\r\n", h.biPlanes);
  remember_field("BitCount", "= %u%s\r\n", h.biBitCount, bit_count_text(h.biBitCount));
  remember_field("BitCompr", "= %u %s\r\n", h.biCompression, bi_compression_name(h.biCompression));
  print_image_size_line(h);
  remember_field("X.PPMet.", "= %d\r\n", h.biXPelsPerMeter);
  remember_field("Y.PPMet.", "= %d\r\n", h.biYPelsPerMeter);
  // Shows the stored field beside the count in effect: 8 bits with a field of 0 prints 0 (cc =
  // 256).
  remember_field("ClrUsed", "= %u (cc = %u)\r\n", h.biClrUsed, dib_colour_count(h));
  remember_field("ClrImp.", "= %u\r\n", h.biClrImportant);
}

uint32_t print_colour_table_block(const BitmapInfoHeader& h, ByteView entries, bool list_entries) {
  // The offset is 0 because the view already starts at the first entry.
  const DibColourTable t = decode_dib_colour_table(h, entries, 0);
  print_colour_table(t, list_entries);
  return t.held;
}

void print_colour_table(const DibColourTable& t, bool list_entries) {
  if (t.count == 0) return;
  remember_message("COLOUR %s - Count of RGBQUADs = %u (%" PRIu64 " Bytes)\r\n", t.masks ? "MASK" : "TABLE", t.count,
                   4 * static_cast<uint64_t>(t.count));
  uint32_t* table = gpWork->gdwColourTable;
  // Only the first 256 entries are stored, and slots from held on keep their earlier contents. The
  // count at the end is therefore limited to the smaller of held and 256.
  for (uint32_t i = 0; i < t.held && i < 256; ++i) table[i] = t.entry(i);
  if (list_entries) {
    out_text("Ind.  Colour     Ind.  Colour     Ind.  Colour     Ind.  Colour\r\n");
    // Four items of 17 characters to a line: one buffer, printed per line.
    char line[4 * 40 + 4];
    int used = 0;
    for (uint32_t i = 0; i < t.held; ++i) {
      const uint32_t e = t.entry(i);
      used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "%3X(%3d,%3d,%3d) ", i, colour_red(e),
                            colour_green(e), colour_blue(e));
      // A line ends after the fourth item or the last entry held, so 6 entries print as lines of 4
      // and 2. Resetting used starts the buffer again for the next line.
      if (i % 4 == 3 || i + 1 == t.held) {
        std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "\r\n");
        out_text(line);
        used = 0;
      }
    }
  }
  out_message("COLOUR TABLE - Count of Colours  = %d.\r\n",
              distinct_colour_count(table, static_cast<int>(std::min<uint32_t>(t.held, 256))));
}
