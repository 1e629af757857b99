// The JSON form of a GIF file: the header, the logical screen descriptor and
// the global colour table, then the blocks in file order (extensions with
// their decoded fields, images with their descriptor, local table and data,
// the trailer).
#include <string>

#include "kit/json.h"
#include "viewers/pictures/gif_records.h"
#include "viewers/pictures/gif_state.h"
#include "viewers/pictures/pictures_json.h"

namespace {

constexpr NameRow kExtensionKinds[] = {
    {static_cast<uint32_t>(GifExtensionKind::GraphicControl), "graphic_control"},
    {static_cast<uint32_t>(GifExtensionKind::Application), "application"},
    {static_cast<uint32_t>(GifExtensionKind::PlainText), "plain_text"},
    {static_cast<uint32_t>(GifExtensionKind::Comment), "comment"},
    {static_cast<uint32_t>(GifExtensionKind::Other), "other"},
};

void graphic_control(const GifGraphicControl& c) {
  JsonOut& j = json();
  j.key("graphic_control");
  j.begin_object();
  j.field("offset", c.offset);
  j.field("packed_fields", c.packed_fields);
  j.field("disposal_method", c.disposal_method());
  j.field("user_input_flag", c.user_input_flag());
  j.field("transparent_color_flag", c.transparent_color_flag());
  j.field("delay_time", c.delay_time);
  j.field("transparent_color_index", c.transparent_color_index);
  j.end_object();
}

void plain_text(const GifPlainText& t) {
  JsonOut& j = json();
  j.key("plain_text");
  j.begin_object();
  j.field("offset", t.offset);
  j.field("text_grid_left_position", t.text_grid_left_position);
  j.field("text_grid_top_position", t.text_grid_top_position);
  j.field("text_grid_width", t.text_grid_width);
  j.field("text_grid_height", t.text_grid_height);
  j.field("character_cell_width", t.character_cell_width);
  j.field("character_cell_height", t.character_cell_height);
  j.field("text_foreground_color_index", t.text_foreground_color_index);
  j.field("text_background_color_index", t.text_background_color_index);
  j.end_object();
}

void application(const GifApplication& a) {
  JsonOut& j = json();
  j.key("application");
  j.begin_object();
  j.field("offset", a.offset);
  j.field_text("application_identifier", a.application_identifier);
  j.field_text("application_authentication_code", a.application_authentication_code);
  if (a.netscape_looping) j.field("loop_count", a.loop_count);
  j.end_object();
}

}  // namespace

void gif_json_colour_table(const char* key, const GifColourTable& t) {
  JsonOut& j = json();
  j.key(key);
  j.begin_object();
  j.field("offset", t.offset);
  j.field("count", t.count);
  j.key("entries");
  j.begin_array();
  for (int i = 0; i < t.count; ++i) {
    j.begin_array();
    j.value(t.red[i]);
    j.value(t.green[i]);
    j.value(t.blue[i]);
    j.end_array();
  }
  j.end_array();
  j.end_object();
}

void gif_json_screen(const GifFile& g) {
  JsonOut& j = json();
  j.key("header");
  j.begin_object();
  j.field("offset", g.header.offset);
  j.field_text("signature", g.header.signature);
  j.field_text("version", g.header.version);
  j.end_object();
  const GifLogicalScreen& s = g.screen;
  if (s.offset == 0) return;  // the header did not hold up
  j.key("logical_screen_descriptor");
  j.begin_object();
  j.field("offset", s.offset);
  j.field("logical_screen_width", s.logical_screen_width);
  j.field("logical_screen_height", s.logical_screen_height);
  j.field("packed_fields", s.packed_fields);
  j.field("global_color_table_flag", s.global_color_table_flag());
  j.field("color_resolution", s.color_resolution());
  j.field("sort_flag", s.sort_flag());
  j.field("size_of_global_color_table", s.size_of_global_color_table());
  j.field("background_color_index", s.background_color_index);
  j.field("pixel_aspect_ratio", s.pixel_aspect_ratio);
  j.end_object();
  if (g.has_global && g.global.count != 0) gif_json_colour_table("global_color_table", g.global);
}

void gif_json_extension(ByteView file, uint64_t introducer, const GifExtension& e) {
  JsonOut& j = json();
  j.begin_object();
  j.field("offset", introducer);
  j.field_text("block", "extension");
  if (e.fault == GifExtensionFault::NoLabel) {
    j.diagnostic(file.size, "Warning: ReadByte2 is OUT OF DATA = END OF FILE");
    j.end_object();
    return;
  }
  j.field("label", e.label);
  j.field_text("kind", name_of(kExtensionKinds, static_cast<uint32_t>(e.kind), "other"));
  switch (e.kind) {
    case GifExtensionKind::GraphicControl: graphic_control(e.graphic_control); break;
    case GifExtensionKind::PlainText: plain_text(e.plain_text); break;
    case GifExtensionKind::Application: application(e.application); break;
    case GifExtensionKind::Comment:
    case GifExtensionKind::Other: break;
  }
  // The sub-blocks from the first size byte to the terminator: their count,
  // their data bytes, and for a comment its text.
  std::string comment;
  uint64_t pos = e.offset + 1, blocks = 0, bytes = 0;
  for (;;) {
    const GifSubBlock b = decode_gif_sub_block(file, pos);
    if (!b.complete || b.block_size == 0) break;
    ++blocks;
    bytes += b.block_size;
    if (e.kind == GifExtensionKind::Comment || e.kind == GifExtensionKind::Other)
      comment.append(reinterpret_cast<const char*>(b.data_values().ptr), static_cast<size_t>(b.block_size));
    pos += b.block_size + uint64_t{1};
  }
  switch (e.fault) {
    case GifExtensionFault::NoLabel:
    case GifExtensionFault::NoSize:
    case GifExtensionFault::NoNextSize:
      j.diagnostic(file.size, "Warning: ReadByte2 is OUT OF DATA = END OF FILE");
      break;
    case GifExtensionFault::FirstShort:
    case GifExtensionFault::NextShort: j.diagnostic(file.size, "Warning: ReadOK2 is OUT OF DATA = END OF FILE"); break;
    case GifExtensionFault::None: break;
  }
  if (e.kind == GifExtensionKind::Comment) j.field_text("comment", comment);
  if (e.kind == GifExtensionKind::Other) j.field_text("data", comment);
  j.field("sub_blocks", blocks);
  j.field("data_bytes", bytes);
  j.end_object();
}

void gif_json_image_descriptor(const GifImageDescriptor& d) {
  JsonOut& j = json();
  j.key("image_descriptor");
  j.begin_object();
  j.field("offset", d.offset);
  j.field("image_left_position", d.image_left_position);
  j.field("image_top_position", d.image_top_position);
  j.field("image_width", d.image_width);
  j.field("image_height", d.image_height);
  j.field("packed_fields", d.packed_fields);
  j.field("local_color_table_flag", d.local_color_table_flag());
  j.field("interlace_flag", d.interlace_flag());
  j.field("sort_flag", d.sort_flag());
  j.field("size_of_local_color_table", d.size_of_local_color_table());
  j.end_object();
}
