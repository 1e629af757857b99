// The decoders of the GIF records: each reads its fields at the published
// positions from the record's offset through the byte view.
#include "viewers/pictures/gif_records.h"

#include <cstring>

namespace {

// `n` bytes of the file as a text (a byte past the end reads as NUL).
void copy_text(ByteView file, uint64_t offset, char* out, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) out[i] = static_cast<char>(u8(file, offset + i));
  out[n] = '\0';
}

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

GifExtensionKind kind_of(uint8_t label, int size) {
  for (const KindRow& k : kKinds)
    if (k.label == label && (k.size < 0 || k.size == size)) return k.kind;
  return GifExtensionKind::Other;
}

GifGraphicControl decode_graphic_control(ByteView file, uint64_t at) {
  GifGraphicControl c;
  c.offset = at;
  c.packed_fields = u8(file, at);
  c.delay_time = le16(file, at + 1);
  c.transparent_color_index = u8(file, at + 3);
  return c;
}

GifPlainText decode_plain_text(ByteView file, uint64_t at) {
  GifPlainText t;
  t.offset = at;
  t.text_grid_left_position = le16(file, at);
  t.text_grid_top_position = le16(file, at + 2);
  t.text_grid_width = le16(file, at + 4);
  t.text_grid_height = le16(file, at + 6);
  t.character_cell_width = u8(file, at + 8);
  t.character_cell_height = u8(file, at + 9);
  t.text_foreground_color_index = u8(file, at + 10);
  t.text_background_color_index = u8(file, at + 11);
  return t;
}

// `next` is the offset of the sub-block after the application block.
GifApplication decode_application(ByteView file, uint64_t at, uint64_t next) {
  GifApplication a;
  a.offset = at;
  copy_text(file, at, a.application_identifier, 8);
  copy_text(file, at + 8, a.application_authentication_code, 3);
  a.netscape_looping =
      bytes_equal(file, at, "NETSCAPE2.0", 11) && file.has(next, 4) && u8(file, next) == 3 && u8(file, next + 1) == 1;
  if (a.netscape_looping) a.loop_count = le16(file, next + 2);
  return a;
}

}  // namespace

GifHeader decode_gif_header(ByteView file, uint64_t offset) {
  GifHeader h;
  h.offset = offset;
  h.complete = file.has(offset, 6);
  copy_text(file, offset, h.signature, 3);
  copy_text(file, offset + 3, h.version, 3);
  return h;
}

GifLogicalScreen decode_gif_screen(ByteView file, uint64_t offset) {
  GifLogicalScreen s;
  s.offset = offset;
  s.logical_screen_width = le16(file, offset);
  s.logical_screen_height = le16(file, offset + 2);
  s.packed_fields = u8(file, offset + 4);
  s.background_color_index = u8(file, offset + 5);
  s.pixel_aspect_ratio = u8(file, offset + 6);
  s.complete = file.has(offset, 7);
  return s;
}

bool decode_gif_colour_table(ByteView file, uint64_t offset, int count, GifColourTable* table) {
  if (count < 0 || count > 256 || !file.has(offset, uint64_t{3} * static_cast<uint64_t>(count))) return false;
  table->offset = offset;
  table->count = count;
  table->teal = table->black = table->white = -1;
  for (int i = 0; i < count; ++i) {
    const uint64_t at = offset + uint64_t{3} * static_cast<uint64_t>(i);
    const uint8_t r = u8(file, at), g = u8(file, at + 1), b = u8(file, at + 2);
    table->red[i] = r;
    table->green[i] = g;
    table->blue[i] = b;
    if (r == 0 && g == 128 && b == 128) table->teal = i;
    if (r == 0 && g == 0 && b == 0) table->black = i;
    if (r == 255 && g == 255 && b == 255) table->white = i;
  }
  return true;
}

GifImageDescriptor decode_gif_image_descriptor(ByteView file, uint64_t offset) {
  GifImageDescriptor d;
  d.offset = offset;
  d.image_left_position = le16(file, offset);
  d.image_top_position = le16(file, offset + 2);
  d.image_width = le16(file, offset + 4);
  d.image_height = le16(file, offset + 6);
  d.packed_fields = u8(file, offset + 8);
  return d;
}

GifImageData decode_gif_image_data(ByteView file, uint64_t offset) {
  GifImageData d;
  d.offset = offset;
  d.lzw_minimum_code_size = u8(file, offset);
  d.complete = file.has(offset, 1);
  return d;
}

GifSubBlock decode_gif_sub_block(ByteView file, uint64_t offset) {
  GifSubBlock b;
  b.offset = offset;
  b.block_size = u8(file, offset);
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
  const uint64_t data = pos + 1;
  pos = data + e.first.block_size;
  e.kind = kind_of(e.label, e.first.block_size);
  switch (e.kind) {
    case GifExtensionKind::GraphicControl: e.graphic_control = decode_graphic_control(file, data); break;
    case GifExtensionKind::PlainText: e.plain_text = decode_plain_text(file, data); break;
    case GifExtensionKind::Application: e.application = decode_application(file, data, pos); break;
    case GifExtensionKind::Comment:
    case GifExtensionKind::Other: break;
  }
  // The rest of the chain; a first size of 0 is its end already.
  for (uint8_t n = e.first.block_size; n != 0;) {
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
