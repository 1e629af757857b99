// The decoded records of the picture formats: each decoder reads its fields
// at the record's own offset, says whether the file holds the record, and the
// printers show what was decoded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame_run.h"
#include "viewers/pictures/bmp_writer.h"
#include "viewers/pictures/dib.h"
#include "viewers/pictures/gif_records.h"
#include "viewers/pictures/gif_state.h"
#include "viewers/pictures/pictures.h"
#include "viewers/pictures/sgi_reader.h"

namespace {

using testing_support::printed;
using Bytes = std::vector<uint8_t>;

// Feeds hand-built byte arrays straight to the decoders of bitmap, GIF, SGI and PPM records and
// compares the decoded fields with known values, with no fixture files or other programs involved.
// The small helpers build the bytes, this function wraps them as a view, and a decoder gets the
// view, mostly with the offset of the record. GIF extensions and the SGI header are also printed
// from the decoded record, so that decoder and printer are checked together. A view is made from
// the vector's own pointer and size, so the vector must outlive its use.
ByteView view(const Bytes& b) { return ByteView(b.data(), b.size()); }

// Appends the parts in the order given, so a test can write a record as named pieces: text for an
// identifier, then raw bytes.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Leaves out the terminating NUL, as the identifiers in these formats have none. It stops at the
// first NUL, so binary data has to be written as a byte list instead.
Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// Writes the n low bytes of v, lowest first: 0x4D42 over 2 bytes becomes 0x42, 0x4D, the letters
// "BM". The buffer must already reach at + n, as nothing is grown or checked.
void put_le(Bytes& b, size_t at, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// --- Windows bitmap ---------------------------------------------------------

TEST(BitmapRecords, BothHeadersAndTheTableAreReadAtTheirOwnOffsets) {
  // Three bytes of something else in front: a decoder that reads from the
  // start of the view instead of its offset gets every field wrong.
  const uint64_t at = 3;
  // Room for 3 leading bytes, the 14 + 40 bytes of the two headers, two colours of 4 bytes and 4
  // pixel bytes. The 0xEE filling makes a read from an unset place show up as an odd value rather
  // than a believable 0.
  Bytes b(at + 54 + 2 * 4 + 4, 0xEE);
  put_le(b, at + 0, 0x4D42, 2);
  put_le(b, at + 2, 0x11223344, 4);
  put_le(b, at + 6, 0xA1A2, 2);
  put_le(b, at + 8, 0xB1B2, 2);
  // 62 is 54 + 2 * 4, counted from the file header and not from the start of the view; the decoder
  // is expected to return it as stored.
  put_le(b, at + 10, 62, 4);
  const uint64_t ih = at + 14;
  const struct {
    uint64_t at;
    uint64_t value;
    int bytes;
  } fields[] = {{0, 40, 4}, {4, 0xFFFFFFFE, 4},  {8, 0x80000000, 4}, {12, 1, 2}, {14, 1, 2}, {16, 0, 4},
                {20, 4, 4}, {24, 0xFFFFFFFF, 4}, {28, 2835, 4},      {32, 2, 4}, {36, 1, 4}};
  // Each entry is a position inside the info header, a value and its width in bytes. The width,
  // height and horizontal resolution have their top bit set, so reading them as unsigned would
  // fail the checks below: 0xFFFFFFFE has to come back as -2.
  for (const auto& f : fields) put_le(b, ih + f.at, f.value, f.bytes);
  put_le(b, at + 54, 0x00102030, 4);
  // The fourth byte of this colour is 0xFF, to show that an entry is returned as the whole 32-bit
  // word and not cut to its three colour bytes.
  put_le(b, at + 58, 0xFF405060, 4);

  const BitmapFileHeader fh = decode_bitmap_file_header(view(b), at);
  EXPECT_EQ(fh.offset, at);
  EXPECT_EQ(fh.bfType, 0x4D42);
  EXPECT_EQ(fh.bfSize, 0x11223344u);
  EXPECT_EQ(fh.bfReserved1, 0xA1A2);
  EXPECT_EQ(fh.bfReserved2, 0xB1B2);
  EXPECT_EQ(fh.bfOffBits, 62u);

  const BitmapInfoHeader h = decode_bitmap_info_header(view(b), ih);
  EXPECT_EQ(h.offset, ih);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, -2);
  // The lowest 32-bit value has no positive counterpart in the same type, so it must be passed on
  // as it is, with no change of sign.
  EXPECT_EQ(h.biHeight, INT32_MIN);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 1);
  EXPECT_EQ(h.biSizeImage, 4u);
  EXPECT_EQ(h.biXPelsPerMeter, -1);
  EXPECT_EQ(h.biYPelsPerMeter, 2835);
  EXPECT_EQ(h.biClrUsed, 2u);
  EXPECT_EQ(h.biClrImportant, 1u);

  // One bit a pixel and a biClrUsed of 2 both call for two colours, so the count does not tell
  // which of them was used. With a biCompression of 0 the entries are colours and not masks.
  const DibColourTable t = decode_dib_colour_table(h, view(b), at + 54);
  EXPECT_EQ(t.offset, at + 54);
  EXPECT_EQ(t.count, 2u);
  EXPECT_FALSE(t.masks);
  ASSERT_EQ(t.held, 2u);
  EXPECT_EQ(t.entry(0), 0x00102030u);
  EXPECT_EQ(t.entry(1), 0xFF405060u);
}

// Separates count, what the header declares, from held, what can really be read. A caller that
// walks the table has to stop at held.
TEST(BitmapRecords, AColourTableHoldsOnlyTheEntriesTheFileHas) {
  BitmapInfoHeader h{};
  h.biBitCount = 8;  // 256 colours declared
  // 68 bytes: from offset 54 there are 14 left, which is three entries and a rest of 2. From 55
  // there are 13, still three.
  const Bytes b(54 + 4 * 3 + 2, 0);
  struct Case {
    uint64_t offset;
    // The offsets past the end guard the arithmetic: size minus offset would wrap to a huge number
    // for b.size() + 1, and offset plus 4 would wrap to a small one for UINT64_MAX. Both must give
    // 0 entries.
    uint32_t held;
  } cases[] = {{54, 3}, {55, 3}, {b.size(), 0}, {b.size() + 1, 0}, {UINT64_MAX, 0}};
  for (const Case& c : cases) {
    const DibColourTable t = decode_dib_colour_table(h, view(b), c.offset);
    EXPECT_EQ(t.count, 256u) << c.offset;
    EXPECT_EQ(t.held, c.held) << c.offset;
    // The size of the view is in bytes, so three held entries give 12.
    EXPECT_EQ(t.entries.size, 4 * uint64_t{c.held}) << c.offset;
  }
}

TEST(BitmapRecords, LaterHeaderFieldsOnlyWhereTheDeclaredSizeReaches) {
  // A 124-byte header whose every word is its own position, then more words.
  Bytes b(2 + 140, 0);
  // The value of each word tells where it was read: 1104 can only come from position 104 of the
  // header. The 2 bytes in front make a forgotten offset visible.
  for (uint64_t at = 0; at + 4 <= 140; at += 4) put_le(b, 2 + at, 1000 + at, 4);
  struct Case {
    uint32_t declared;
    uint64_t file_size;
    uint32_t red, gamma_blue, intent, reserved;
  } cases[] = {
      {124, b.size(), 1040, 1104, 1108, 1120},
      {108, b.size(), 1040, 1104, 0, 0},  // V4: the V5 words are not its own
      {40, b.size(), 0, 0, 0, 0},
      {124, 2 + 100, 1040, 0, 0, 0},  // the file ends inside the gamma words
      {0xFFFFFFFF, b.size(), 1040, 1104, 1108, 1120},
  };
  // A field is read only when it lies inside both the declared size and the file; otherwise it is
  // 0. With 2 + 100 bytes, position 40 is still there and gives 1040, but position 104 is not. A
  // declared size of 0xFFFFFFFF must neither wrap when added to the offset nor reach past the
  // known fields.
  for (const Case& c : cases) {
    const BitmapV5Fields f = decode_bitmap_v5_fields(ByteView(b.data(), c.file_size), 2, c.declared);
    EXPECT_EQ(f.bV5RedMask, c.red) << c.declared << "/" << c.file_size;
    EXPECT_EQ(f.bV5GammaBlue, c.gamma_blue) << c.declared << "/" << c.file_size;
    EXPECT_EQ(f.bV5Intent, c.intent) << c.declared << "/" << c.file_size;
    EXPECT_EQ(f.bV5Reserved, c.reserved) << c.declared << "/" << c.file_size;
  }
  const BitmapV5Fields all = decode_bitmap_v5_fields(view(b), 2, kBitmapV5HeaderSize);
  EXPECT_EQ(all.bV5AlphaMask, 1052u);
  EXPECT_EQ(all.bV5CSType, 1056u);
  EXPECT_EQ(all.bV5Endpoints[0], 1060);
  // Nine endpoint words start at position 60, so the last is at 60 + 8 * 4 = 92.
  EXPECT_EQ(all.bV5Endpoints[8], 1092);
  EXPECT_EQ(all.bV5ProfileSize, 1116u);

  // The older header has 16-bit sizes where the info header has 32-bit ones: 0x20, 0x01 is a width
  // of 0x120. The leading 0 again puts the record at offset 1.
  const Bytes core = {0, 12, 0, 0, 0, 0x20, 0x01, 0x10, 0x00, 1, 0, 8, 0};
  const BitmapCoreHeader h = decode_bitmap_core_header(view(core), 1);
  EXPECT_EQ(h.offset, 1u);
  EXPECT_EQ(h.bcSize, kBitmapCoreHeaderSize);
  EXPECT_EQ(h.bcWidth, 0x120);
  EXPECT_EQ(h.bcHeight, 16);
  EXPECT_EQ(h.bcPlanes, 1);
  EXPECT_EQ(h.bcBitCount, 8);
}

// --- GIF ------------------------------------------------------------------

TEST(GifRecords, HeaderAndLogicalScreen) {
  // 0x40, 0x01 is 320 and 0xF0, 0x00 is 240. The packed byte 0xF7 is 1 111 0 111 in bits: a global
  // table, colour resolution 7, not sorted, and size 7, which stands for 2 to the power 7 + 1 =
  // 256 colours.
  const Bytes gif = cat({text("GIF89a"), {0x40, 0x01, 0xF0, 0x00, 0xF7, 0x05, 0x31}});
  const GifHeader h = decode_gif_header(view(gif), 0);
  EXPECT_TRUE(h.complete);
  EXPECT_STREQ(h.signature, "GIF");
  EXPECT_STREQ(h.version, "89a");
  const GifLogicalScreen s = decode_gif_screen(view(gif), kGifScreenOffset);
  EXPECT_TRUE(s.complete);
  EXPECT_EQ(s.offset, 6u);
  EXPECT_EQ(s.logical_screen_width, 320);
  EXPECT_EQ(s.logical_screen_height, 240);
  EXPECT_TRUE(s.global_color_table_flag());
  EXPECT_EQ(s.color_resolution(), 7);
  EXPECT_FALSE(s.sort_flag());
  EXPECT_EQ(gif_table_entries(s.size_of_global_color_table()), 256);
  EXPECT_EQ(s.background_color_index, 5);
  EXPECT_EQ(s.pixel_aspect_ratio, 49);

  // Cut short: what is there is read, the rest reads 0, and neither is complete.
  const Bytes cut(gif.begin(), gif.begin() + 8);
  // One byte less than the six of the header. The temporary vector lives until the end of this
  // statement, long enough for the view.
  EXPECT_FALSE(decode_gif_header(view(Bytes(gif.begin(), gif.begin() + 5)), 0).complete);
  // Of the 8 bytes two belong to the screen record, just enough for its width.
  const GifLogicalScreen c = decode_gif_screen(view(cut), kGifScreenOffset);
  EXPECT_FALSE(c.complete);
  EXPECT_EQ(c.logical_screen_width, 320);
  EXPECT_EQ(c.logical_screen_height, 0);
}

TEST(GifRecords, ColourTableAndImageDescriptor) {
  // The descriptor starts after the 0x2C separator. Its packed byte 0xE1 is 111 00 001 in bits:
  // local table, interlaced, sorted, and size 1 for 4 colours. The table follows at 1 + 9 = 10
  // with teal, black, white and teal again.
  const Bytes b = cat({{0x2C}, {1, 0, 2, 0, 3, 0, 4, 0, 0xE1}, {0, 128, 128, 0, 0, 0, 255, 255, 255, 0, 128, 128}});
  const GifImageDescriptor d = decode_gif_image_descriptor(view(b), 1);
  EXPECT_EQ(d.offset, 1u);
  EXPECT_EQ(d.image_left_position, 1);
  EXPECT_EQ(d.image_top_position, 2);
  EXPECT_EQ(d.image_width, 3);
  EXPECT_EQ(d.image_height, 4);
  EXPECT_TRUE(d.local_color_table_flag());
  EXPECT_TRUE(d.interlace_flag());
  EXPECT_TRUE(d.sort_flag());
  EXPECT_EQ(gif_table_entries(d.size_of_local_color_table()), 4);

  GifColourTable t;
  ASSERT_TRUE(decode_gif_colour_table(view(b), 10, 4, &t));
  EXPECT_EQ(t.offset, 10u);
  EXPECT_EQ(t.count, 4);
  EXPECT_EQ(t.teal, 3);  // the last of two
  EXPECT_EQ(t.black, 1);
  EXPECT_EQ(t.white, 2);
  EXPECT_EQ(t.red[2], 255);
  EXPECT_EQ(t.green[0], 128);
  // A marker that no table of 4 would produce, so the failed call below can be seen to write
  // nothing.
  t.count = 99;
  // From 11 the 12 bytes of the table would end at 23, while the data ends at 22.
  EXPECT_FALSE(decode_gif_colour_table(view(b), 11, 4, &t));  // one byte short
  EXPECT_EQ(t.count, 99) << "a table the file does not hold leaves the record as it was";
}

// The offset is that of the code size byte, behind the separator. At the very end of the data
// there is no such byte, so the record is not complete.
TEST(GifRecords, ImageData) {
  const Bytes b = {0x2C, 8, 2, 0x4C, 0x01, 0};
  const GifImageData d = decode_gif_image_data(view(b), 1);
  EXPECT_TRUE(d.complete);
  EXPECT_EQ(d.offset, 1u);
  EXPECT_EQ(d.lzw_minimum_code_size, 8);
  EXPECT_FALSE(decode_gif_image_data(view(b), b.size()).complete);
}

// A sub-block is a size byte and that many data bytes. The size 0 that ends a chain is a complete
// record without data, which a caller has to tell apart from a sub-block that runs out of the
// file.
TEST(GifRecords, SubBlocks) {
  const Bytes b = {3, 'a', 'b', 'c', 0, 5, 'x'};
  const GifSubBlock first = decode_gif_sub_block(view(b), 0);
  EXPECT_TRUE(first.complete);
  EXPECT_EQ(first.block_size, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data_values().ptr), first.data_values().size), "abc");
  const GifSubBlock end = decode_gif_sub_block(view(b), 4);
  EXPECT_TRUE(end.complete);
  EXPECT_EQ(end.block_size, 0);
  EXPECT_EQ(end.data_values().size, 0u);
  EXPECT_FALSE(decode_gif_sub_block(view(b), 5).complete);  // 5 bytes announced, 1 there
  EXPECT_FALSE(decode_gif_sub_block(view(b), 7).complete);  // no size byte
}

// One extension with what both the decoder and the printer must make of it.
struct ExtensionCase {
  const char* name;
  Bytes bytes;  // from the label on
  GifExtensionKind kind;
  GifExtensionFault fault;
  // The size announced by the sub-block that ran out of the file, as for FirstShort and NextShort;
  // 0 in the other cases.
  uint8_t fault_size;
  const char* line;  // what the description prints
};

// The kind depends on the label and the first size together, and is set only once the first
// sub-block is there in full: a cut comment stays Other, while one that lacks just its second size
// is already Comment. The loop count 5, 1 is 5 + 256 = 261. The comment line shows the first
// sub-block alone, with 0x01 and 0x80 as dots and 0x7F unchanged.
const ExtensionCase kExtensionCases[] = {
    {"graphic control",
     {0xF9, 4, 0x05, 10, 0, 7, 0},
     GifExtensionKind::GraphicControl,
     GifExtensionFault::None,
     0,
     "Ex=F9 GCE b=05 d=10 i=7 TrClr=7(000,000,000) \r\n"},
    {"graphic control of another size",
     {0xF9, 3, 1, 2, 3, 0},
     GifExtensionKind::Other,
     GifExtensionFault::None,
     0,
     "UNKNOWN/UNLISTED with data [...]\r\n"},
    {"looping block", cat({{0xFF, 11}, text("NETSCAPE2.0"), {3, 1, 5, 1, 0}}), GifExtensionKind::Application,
     GifExtensionFault::None, 0, "Ex=FF Got Netscape - loop=261 \r\n"},
    {"looping block of another id", cat({{0xFF, 11}, text("NETSCAPE2.0"), {3, 2, 5, 0, 0}}),
     GifExtensionKind::Application, GifExtensionFault::None, 0, "Ex=FF Unknown APP extension! *TBD* \r\n"},
    {"looping block cut short", cat({{0xFF, 11}, text("NETSCAPE2.0"), {3, 1}}), GifExtensionKind::Application,
     GifExtensionFault::NextShort, 3,
     "Warning: ReadOK2 is OUT OF DATA = END OF FILE\r\n\r\nFails on subsequent count of 3\r\n"},
    {"plain text",
     {0x01, 12, 1, 0, 2, 0, 3, 0, 4, 0, 8, 16, 9, 10, 0},
     GifExtensionKind::PlainText,
     GifExtensionFault::None,
     0,
     "Ex=01 PTE x=1 y=2, cx=3, cy=4 i=9 \r\n"},
    {"comment over two sub-blocks", cat({{0xFE, 5}, {'a', 0x01, 'b', 0x7F, 0x80}, {2, 'c', 'd', 0}}),
     GifExtensionKind::Comment, GifExtensionFault::None, 0, "Ex=FE Comment=a.b\x7F. \r\n"},
    {"unknown label",
     {0x99, 2, 'h', 'i', 0},
     GifExtensionKind::Other,
     GifExtensionFault::None,
     0,
     "UNKNOWN/UNLISTED with data [hi]\r\n"},
    {"no label",
     {},
     GifExtensionKind::Other,
     GifExtensionFault::NoLabel,
     0,
     "Warning: ReadByte2 is OUT OF DATA = END OF FILE\r\n\r\n"},
    {"no size",
     {0xFE},
     GifExtensionKind::Other,
     GifExtensionFault::NoSize,
     0,
     "Warning: ReadByte2 is OUT OF DATA = END OF FILE\r\n\r\n"},
    {"first sub-block cut",
     {0xFE, 5, 'a', 'b'},
     GifExtensionKind::Other,
     GifExtensionFault::FirstShort,
     5,
     "Warning: ReadOK2 is OUT OF DATA = END OF FILE\r\n\r\nFails on first count of 5\r\n"},
    {"no second size",
     {0xFE, 1, 'a'},
     GifExtensionKind::Comment,
     GifExtensionFault::NoNextSize,
     0,
     "Warning: ReadByte2 is OUT OF DATA = END OF FILE\r\n\r\n"},
};

TEST(GifRecords, ExtensionsDecodeByLabelAndFirstSizeAndPrintWhatWasDecoded) {
  for (const ExtensionCase& c : kExtensionCases) {
    // The extension lies after the trailer of something else: the offset counts.
    const Bytes file = cat({{0x21}, c.bytes});
    // Offset 1 is the label, behind the 0x21 introducer. Decoding from 0 would take the introducer
    // for the label.
    const GifExtension e = decode_gif_extension(view(file), 1);
    EXPECT_EQ(e.offset, 1u) << c.name;
    EXPECT_EQ(e.kind, c.kind) << c.name;
    EXPECT_EQ(e.fault, c.fault) << c.name;
    EXPECT_EQ(e.fault_size, c.fault_size) << c.name;
    // The printer gets only the decoded record, so a field decoded wrongly would also change this
    // text.
    const std::string out = printed([&] { gif_print_extension(e); });
    EXPECT_EQ(out, c.line) << c.name;
  }
}

TEST(GifRecords, ExtensionFieldsUnderTheirNames) {
  // 0x0D is 000 011 0 1 in bits: disposal method 3, no user input, a transparent colour. The
  // expected offset is 2 because the record starts after the label and the size byte.
  const Bytes gce = {0xF9, 4, 0x0D, 0x34, 0x12, 0xC8, 0};
  const GifGraphicControl c = decode_gif_extension(view(gce), 0).graphic_control;
  EXPECT_EQ(c.offset, 2u);
  EXPECT_EQ(c.delay_time, 0x1234);
  EXPECT_EQ(c.transparent_color_index, 0xC8);
  EXPECT_TRUE(c.transparent_color_flag());
  EXPECT_EQ(c.disposal_method(), 3);
  EXPECT_FALSE(c.user_input_flag());

  // Twelve different bytes in rising order, so that two swapped fields or a wrong byte order
  // cannot give the expected numbers.
  const Bytes pte = {0x01, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0};
  const GifPlainText t = decode_gif_extension(view(pte), 0).plain_text;
  EXPECT_EQ(t.text_grid_left_position, 0x0201);
  EXPECT_EQ(t.text_grid_top_position, 0x0403);
  EXPECT_EQ(t.text_grid_width, 0x0605);
  EXPECT_EQ(t.text_grid_height, 0x0807);
  EXPECT_EQ(t.character_cell_width, 9);
  EXPECT_EQ(t.character_cell_height, 10);
  EXPECT_EQ(t.text_foreground_color_index, 11);
  EXPECT_EQ(t.text_background_color_index, 12);

  // The 11 identifier bytes are split into 8 and 3, and each part must come back as an ended
  // string. The loop count is 0 on purpose: that is a valid value, so netscape_looping has to tell
  // that a looping block was found.
  const Bytes app = cat({{0xFF, 11}, text("NETSCAPE2.0"), {3, 1, 0, 0, 0}});
  const GifApplication a = decode_gif_extension(view(app), 0).application;
  EXPECT_STREQ(a.application_identifier, "NETSCAPE");
  EXPECT_STREQ(a.application_authentication_code, "2.0");
  EXPECT_TRUE(a.netscape_looping);
  EXPECT_EQ(a.loop_count, 0);
}

// --- SGI ------------------------------------------------------------------

TEST(SgiRecords, TheHeaderIsBigEndianAndShowsItsLittleEndianReadingToo) {
  Bytes b(512, 0);
  // Big-endian pairs: 0x01DA is 474. The second pair is two one-byte fields as well as the type: 1
  // for run-length coding and 2 bytes a sample, together 0x0102. The little-endian reading of the
  // same bytes gives 0xDA01 = 55809 and 0x0201 = 513.
  const uint8_t words[] = {0x01, 0xDA, 0x01, 0x02, 0x00, 0x03, 0x00, 0x07, 0x00, 0x05, 0x00, 0x04};
  std::memcpy(b.data(), words, sizeof words);
  const uint8_t pix[] = {0, 0, 0, 1, 0, 0, 0xFF, 0xFE};
  std::memcpy(b.data() + 12, pix, sizeof pix);
  std::memcpy(b.data() + 24, "grass", 5);
  // The colormap is a 32-bit word at 104, so its lowest byte is the last one, at 107.
  b[107] = 3;
  SgiHeader h{};
  decode_sgi_header(view(b), 0, &h);
  EXPECT_EQ(h.magic, 474);
  EXPECT_EQ(h.type, 0x0102);
  EXPECT_TRUE(h.rle);
  EXPECT_EQ(h.bpc, 2u);
  EXPECT_EQ(h.dimension, 3);
  EXPECT_EQ(h.xsize, 7);
  EXPECT_EQ(h.ysize, 5);
  EXPECT_EQ(h.zsize, 4);
  EXPECT_EQ(h.channels, 4u);
  EXPECT_EQ(h.pixmin, 1u);
  EXPECT_EQ(h.pixmax, 0xFFFEu);
  EXPECT_STREQ(h.imagename, "grass");
  EXPECT_EQ(h.colormap, 3u);
  EXPECT_EQ(h.starts_offset, 512u);
  // Both tables have one 4-byte entry for each row of each channel. The starts follow the 512-byte
  // header, and the lengths come 5 * 4 * 4 = 80 bytes later, at 592.
  EXPECT_EQ(h.lengths_offset, 512u + 5 * 4 * 4);
  EXPECT_EQ(printed([&] { print_sgi_header(h); }),
            "PreHdr: magic 55809 type=513 dim=768 x=1792 y=1280 z=1024\r\n"
            "Header: magic 474 type=258 dim=3 x=7 y=5 z=4\r\n");
  // A name that fills its 80 bytes is still ended.
  std::memset(b.data() + 24, 'n', 80);
  // The same record is filled again, so the old name must be replaced completely. With all 80
  // bytes used there is no NUL in the field itself, and the record needs an 81st place for its
  // own.
  decode_sgi_header(view(b), 0, &h);
  EXPECT_EQ(std::strlen(h.imagename), 80u);
}

// --- PPM ------------------------------------------------------------------

TEST(PpmRecords, TheHeaderRulesInOrder) {
  // The width, height and pixel offset count only for valid headers. 4294967551 is 2^32 + 255 and
  // 4294967298 is 2^32 + 2, so a number cut to 32 bits would pass as 255 or 2. The offset 23 is 3
  // + 7 + 2 + 6 + 5, the lengths of the five header lines with their line ends.
  struct Case {
    const char* name;
    std::string head;  // six pixel bytes follow
    bool valid;
    uint32_t width, height;
    uint64_t pixels;
  } cases[] = {
      {"plain", "P6\n2 1\n255\n", true, 2, 1, 11},
      {"lower-case magic, comments and blanks", "p6\n# made\n#\n2 1  \n255 \n", true, 2, 1, 23},
      {"any one separator", "P6\n1x2\n255\n", true, 1, 2, 11},
      {"two separators", "P6\n2  1\n255\n", false, 0, 0, 0},
      {"another magic", "P3\n2 1\n255\n", false, 0, 0, 0},
      {"a maxval of 65535", "P6\n2 1\n65535\n", false, 0, 0, 0},
      {"a maxval past 32 bits", "P6\n2 1\n4294967551\n", false, 0, 0, 0},
      {"a width past 32 bits", "P6\n4294967298 1\n255\n", false, 0, 0, 0},
      {"a zero height", "P6\n2 0\n255\n", false, 0, 0, 0},
      {"a carriage return ends the maxval", "P6\n2 1\n255\r\n", false, 0, 0, 0},
      {"more pixels than the file", "P6\n3 1\n255\n", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Six bytes are exactly two pixels, which a 2x1 or 1x2 image needs; the 3x1 case asks for nine
    // and must be refused.
    const Bytes b = cat({Bytes(c.head.begin(), c.head.end()), Bytes(6, 0x80)});
    const PpmHeader h = decode_ppm_header(view(b));
    EXPECT_EQ(h.valid, c.valid) << c.name;
    if (!c.valid) continue;
    EXPECT_EQ(h.width, c.width) << c.name;
    EXPECT_EQ(h.height, c.height) << c.name;
    EXPECT_EQ(h.maxval, 255u) << c.name;
    EXPECT_EQ(h.pixels_offset, c.pixels) << c.name;
    // The magic is kept as written, so "p6" is accepted without being turned into capitals.
    EXPECT_EQ(std::string(h.magic), c.head.substr(0, 2)) << c.name;
  }
}

}  // namespace
