// The decoders of the GIF records: each reads its fields in file order
// through one reader over the record's bytes, cut at the end of the file.
#include "viewers/pictures/gif_records.h"

#include "kit/record.h"

namespace {

// The next `n` bytes of the reader as a text; a byte past the end reads as NUL.
void read_text(ByteReader& r, char* out, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) out[i] = static_cast<char>(r.u8());
  // The NUL lands at out[n], so the array needs n + 1 places: 9 for the 8-byte identifier, 4 for
  // the 3-byte texts.
  out[n] = '\0';
}

// A row matches on label and first size together, because the decoders of the fixed blocks expect
// exactly that many bytes.
struct KindRow {
  uint8_t label;
  int size;  // of the first sub-block; -1 for any
  GifExtensionKind kind;
};
constexpr KindRow kKinds[] = {
    {0xF9, 4, GifExtensionKind::GraphicControl},
    {0xFF, 11, GifExtensionKind::Application},
    {0x01, 12, GifExtensionKind::PlainText},
    {0xFE, -1, GifExtensionKind::Comment},
};

// 0xF9 with size 4 gives GraphicControl, but 0xF9 with size 5 gives Other, so none of its fields
// are decoded; 0xFE is Comment at any size.
GifExtensionKind kind_of(uint8_t label, int size) {
  for (const KindRow& k : kKinds)
    if (k.label == label && (k.size < 0 || k.size == size)) return k.kind;
  return GifExtensionKind::Other;
}

GifGraphicControl decode_graphic_control(ByteView file, uint64_t at) {
  return decode_cut<GifGraphicControl>(file, at, [](ByteReader& r, GifGraphicControl& c) {
    c.packed_fields = r.u8();
    c.delay_time = r.le16();
    c.transparent_color_index = r.u8();
  });
}

// Four 16-bit and four 8-bit fields make the 12 bytes that kKinds demands for this label; the
// three must change together.
GifPlainText decode_plain_text(ByteView file, uint64_t at) {
  return decode_cut<GifPlainText>(file, at, [](ByteReader& r, GifPlainText& t) {
    t.text_grid_left_position = r.le16();
    t.text_grid_top_position = r.le16();
    t.text_grid_width = r.le16();
    t.text_grid_height = r.le16();
    t.character_cell_width = r.u8();
    t.character_cell_height = r.u8();
    t.text_foreground_color_index = r.u8();
    t.text_background_color_index = r.u8();
  });
}

// The NETSCAPE2.0 looping sub-block at `at`: its size 3, the sub-block id 1
// and the loop count.
struct GifLoopingBlock {
  // Unlike the other records, this one counts its own size byte: 1 + 1 + 2.
  static constexpr uint64_t kSize = 4;
  uint64_t offset = 0;
  uint8_t block_size = 0, sub_block_id = 0;
  uint16_t loop_count = 0;
};

// `next` is the offset of the sub-block after the application block.
GifApplication decode_application(ByteView file, uint64_t at, uint64_t next) {
  GifApplication a = decode_cut<GifApplication>(file, at, [](ByteReader& r, GifApplication& app) {
    read_text(r, app.application_identifier, 8);
    read_text(r, app.application_authentication_code, 3);
  });
  // Decoded before it is known to be a looping block; the values count only if the test below
  // holds.
  const GifLoopingBlock loop = decode_cut<GifLoopingBlock>(file, next, [](ByteReader& r, GifLoopingBlock& b) {
    b.block_size = r.u8();
    b.sub_block_id = r.u8();
    b.loop_count = r.le16();
  });
  // All four bytes must be present, since a count cut off by the end of the file would read as 0,
  // which means for ever.
  a.netscape_looping = bytes_equal(file, at, "NETSCAPE2.0", 11) && file.has(next, GifLoopingBlock::kSize) &&
                       loop.block_size == 3 && loop.sub_block_id == 1;
  // Without a looping block loop_count is 0 too, so netscape_looping must be read first.
  if (a.netscape_looping) a.loop_count = loop.loop_count;
  return a;
}

}  // namespace

GifHeader decode_gif_header(ByteView file, uint64_t offset) {
  GifHeader h = decode_cut<GifHeader>(file, offset, [](ByteReader& r, GifHeader& g) {
    read_text(r, g.signature, 3);
    read_text(r, g.version, 3);
  });
  // A file of just "GIF8" gives the version "8" and complete false.
  h.complete = file.has(offset, GifHeader::kSize);
  return h;
}

GifLogicalScreen decode_gif_screen(ByteView file, uint64_t offset) {
  GifLogicalScreen s = decode_cut<GifLogicalScreen>(file, offset, [](ByteReader& r, GifLogicalScreen& g) {
    g.logical_screen_width = r.le16();
    g.logical_screen_height = r.le16();
    g.packed_fields = r.u8();
    g.background_color_index = r.u8();
    g.pixel_aspect_ratio = r.u8();
  });
  s.complete = file.has(offset, GifLogicalScreen::kSize);
  return s;
}

// On false the table is left untouched. A count of 0 is accepted and gives an empty table.
bool decode_gif_colour_table(ByteView file, uint64_t offset, int count, GifColourTable* table) {
  // The range test comes before the cast, which would turn a negative count into a huge one.
  if (count < 0 || count > 256 || !file.has(offset, uint64_t{3} * static_cast<uint64_t>(count))) return false;
  table->offset = offset;
  table->count = count;
  // Reset here because the caller's table may hold an earlier decode; entries from count upwards
  // keep their old bytes.
  table->teal = table->black = table->white = -1;
  ByteReader r(file.sub(offset, uint64_t{3} * static_cast<uint64_t>(count)));
  for (int i = 0; i < count; ++i) {
    // Declarators are evaluated left to right, so the reads follow file order; as arguments of one
    // call they would have no fixed order.
    const uint8_t red = r.u8(), green = r.u8(), blue = r.u8();
    table->red[i] = red;
    table->green[i] = green;
    table->blue[i] = blue;
    // A later match overwrites an earlier one: with black at 0 and 5, black ends as 5.
    if (red == 0 && green == 128 && blue == 128) table->teal = i;
    if (red == 0 && green == 0 && blue == 0) table->black = i;
    if (red == 255 && green == 255 && blue == 255) table->white = i;
  }
  return true;
}

// There is no complete flag here: a width cut off by the end of the file looks like a real 0, so
// the caller has to check for kSize bytes.
GifImageDescriptor decode_gif_image_descriptor(ByteView file, uint64_t offset) {
  return decode_cut<GifImageDescriptor>(file, offset, [](ByteReader& r, GifImageDescriptor& d) {
    d.image_left_position = r.le16();
    d.image_top_position = r.le16();
    d.image_width = r.le16();
    d.image_height = r.le16();
    d.packed_fields = r.u8();
  });
}

GifImageData decode_gif_image_data(ByteView file, uint64_t offset) {
  // The code size is kept as read; its range of 2 to 11 is for the caller to check before
  // lzw_start.
  GifImageData d =
      decode_cut<GifImageData>(file, offset, [](ByteReader& r, GifImageData& g) { g.lzw_minimum_code_size = r.u8(); });
  d.complete = file.has(offset, GifImageData::kSize);
  return d;
}

GifSubBlock decode_gif_sub_block(ByteView file, uint64_t offset) {
  GifSubBlock b;
  b.offset = offset;
  b.block_size = u8(file, offset);
  // The size byte counts as well: size 4 needs 5 bytes, and a terminator of size 0 is complete
  // with 1. When the data is cut short, block_size still holds the size for the fault report.
  b.complete = file.has(offset, 1) && file.has(offset, b.block_size + uint64_t{1});
  if (b.complete) b.stored = file.sub(offset, b.block_size + uint64_t{1});
  return b;
}

GifExtension decode_gif_extension(ByteView file, uint64_t offset) {
  GifExtension e;
  e.offset = offset;
  uint64_t pos = offset;
  if (!file.has(pos, 1)) {
    e.fault = GifExtensionFault::NoLabel;
    return e;
  }
  e.label = u8(file, pos++);
  // Tested apart from the sub-block, whose complete flag is false both for a missing size byte and
  // for missing data.
  if (!file.has(pos, 1)) {
    e.fault = GifExtensionFault::NoSize;
    return e;
  }
  e.first = decode_gif_sub_block(file, pos);
  if (!e.first.complete) {
    e.fault = GifExtensionFault::FirstShort;
    e.fault_size = e.first.block_size;
    return e;
  }
  // With the label at 100 and a first size of 4, data is 102 and pos becomes 106, the next size
  // byte.
  const uint64_t data = pos + 1;
  pos = data + e.first.block_size;
  e.kind = kind_of(e.label, e.first.block_size);
  switch (e.kind) {
    case GifExtensionKind::GraphicControl: e.graphic_control = decode_graphic_control(file, data); break;
    case GifExtensionKind::PlainText: e.plain_text = decode_plain_text(file, data); break;
    // The looping block is read ahead at pos without moving it, so the chain walk below still
    // passes over it.
    case GifExtensionKind::Application: e.application = decode_application(file, data, pos); break;
    case GifExtensionKind::Comment:
    case GifExtensionKind::Other: break;
  }
  // The rest of the chain; a first size of 0 is its end already.
  for (uint8_t n = e.first.block_size; n != 0;) {
    // A chain ends only with a size byte of 0, so reaching the end of the file first is a fault;
    // kind and the decoded record stay set.
    if (!file.has(pos, 1)) {
      e.fault = GifExtensionFault::NoNextSize;
      return e;
    }
    n = u8(file, pos++);
    if (!file.has(pos, n)) {
      e.fault = GifExtensionFault::NextShort;
      e.fault_size = n;
      return e;
    }
    pos += n;
  }
  return e;
}
