// Extensions: the one-line description of each decoded extension (graphic
// control, application, plain text, comment, anything else), and the listing
// of the sub-blocks of extensions and image data.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "kit/output.h"
#include "viewers/pictures/gif_state.h"
#include "viewers/pictures/pictures_json.h"

namespace {

// The description line in the making.
struct Line {
  char text[640];
  int used = 0;
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
};

void Line::add(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(text + used, sizeof text - used, fmt, ap);
  va_end(ap);
  if (n > 0) used += n < static_cast<int>(sizeof text) - used ? n : static_cast<int>(sizeof text) - used - 1;
}

// The bytes of a sub-block as text.
std::string shown(ByteView data) {
  std::string s(static_cast<size_t>(data.size), '.');
  for (uint64_t i = 0; i < data.size; ++i) s[i] = gif_shown_byte(data.ptr[i]);
  return s;
}

void describe_graphic_control(Line& line, const GifGraphicControl& c) {
  line.add("GCE b=%02X d=%d i=%d ", c.packed_fields, c.delay_time, c.transparent_color_index);
  if (c.transparent_color_flag()) {
    const uint32_t e = gpWork->gdwColourTable[c.transparent_color_index];
    line.add("TrClr=%d(%03u,%03u,%03u) ", c.transparent_color_index, (e >> 16) & 255, (e >> 8) & 255, e & 255);
  }
}

void describe_application(Line& line, const GifApplication& a) {
  if (a.netscape_looping)
    line.add("Got Netscape - loop=%d ", a.loop_count);
  else
    line.add("Unknown APP extension! *TBD* ");
}

void describe_plain_text(Line& line, const GifPlainText& t) {
  line.add("PTE x=%d y=%d, cx=%d, cy=%d i=%d ", t.text_grid_left_position, t.text_grid_top_position, t.text_grid_width,
           t.text_grid_height, t.text_foreground_color_index);
}

}  // namespace

void gif_print_extension(const GifExtension& e) {
  switch (e.fault) {
    case GifExtensionFault::NoLabel:
    case GifExtensionFault::NoSize: gif_warn_no_byte(); return;
    case GifExtensionFault::FirstShort:
      gif_warn_short_run();
      out_message("Fails on first count of %d\r\n", e.fault_size);
      return;
    default: break;
  }
  Line line;
  switch (e.kind) {
    case GifExtensionKind::GraphicControl:
      line.add("Ex=%02X ", e.label);
      describe_graphic_control(line, e.graphic_control);
      break;
    case GifExtensionKind::Application:
      line.add("Ex=%02X ", e.label);
      describe_application(line, e.application);
      break;
    case GifExtensionKind::PlainText:
      line.add("Ex=%02X ", e.label);
      describe_plain_text(line, e.plain_text);
      break;
    case GifExtensionKind::Comment:
      line.add("Ex=%02X Comment=%s ", e.label, shown(e.first.data_values()).c_str());
      break;
    case GifExtensionKind::Other:
      line.add("UNKNOWN/UNLISTED with data [%s]", shown(e.first.data_values()).c_str());
      break;
  }
  if (e.fault == GifExtensionFault::NoNextSize) {
    gif_warn_no_byte();
    return;
  }
  if (e.fault == GifExtensionFault::NextShort) {
    gif_warn_short_run();
    out_message("Fails on subsequent count of %d\r\n", e.fault_size);
    return;
  }
  line.add("\r\n");
  out_text(line.text);
}

void gif_read_extension(GifFile& g, uint64_t pos) {
  const GifExtension e = decode_gif_extension(g.file, pos);
  if (e.kind == GifExtensionKind::GraphicControl) g.control = e.graphic_control;
  if (g.json) gif_json_extension(g.file, pos - 1, e);
  gif_print_extension(e);
}

uint64_t gif_list_sub_blocks(const GifFile& g, uint64_t pos, bool data, uint64_t* data_bytes) {
  const char* kind = data ? "data" : "extension";
  const char* cut = data ? "showing only 16" : "showing first 16";
  uint64_t total = 0;
  for (;;) {
    const GifSubBlock b = decode_gif_sub_block(g.file, pos);
    if (!b.complete) return 0;
    const uint8_t n = b.block_size;
    if (n == 0) break;
    if (n >= 16 && !g.full) {
      out_message("Skipping a %s block of %d bytes, %s.\r\n", kind, n, cut);
      gif_hex_lines(b.stored.sub(0, 16));
    } else {
      out_message("Skipping a %s block of %d bytes.\r\n", kind, n);
      gif_hex_lines(b.stored);
    }
    total += n;
    pos += n + 1u;
  }
  if (data_bytes) *data_bytes = total;
  return pos + 1;
}
