// The JSON form of the DIB blocks: the info header and its colour table.
#include <string>

#include "kit/json.h"
#include "viewers/pictures/pictures_json.h"

void json_bitmap_info_header(const BitmapInfoHeader& h) {
  JsonOut& j = json();
  j.key("BITMAPINFOHEADER");
  j.begin_object();
  j.field("offset", h.offset);
  j.field("biSize", h.biSize);
  j.field("biWidth", h.biWidth);
  j.field("biHeight", h.biHeight);
  j.field("biPlanes", h.biPlanes);
  j.field("biBitCount", h.biBitCount);
  j.field("biCompression", h.biCompression);
  j.field_text("compression", bi_compression_name(h.biCompression));
  j.field("biSizeImage", h.biSizeImage);
  j.field("biXPelsPerMeter", h.biXPelsPerMeter);
  j.field("biYPelsPerMeter", h.biYPelsPerMeter);
  j.field("biClrUsed", h.biClrUsed);
  j.field("biClrImportant", h.biClrImportant);
  j.field("colour_count", dib_colour_count(h));
  j.field("row_stride", dib_row_stride(h.biWidth, h.biBitCount));
  j.end_object();
}

void json_dib_colour_table(const DibColourTable& t) {
  if (t.count == 0) return;
  JsonOut& j = json();
  j.key("colour_table");
  j.begin_object();
  j.field("offset", t.offset);
  j.field("count", t.count);
  j.field("held", t.held);
  if (t.masks) {
    j.key("masks");
    j.begin_array();
    for (uint32_t i = 0; i < t.held; ++i) j.value(t.entry(i));
    j.end_array();
  } else {
    j.key("entries");
    j.begin_array();
    uint32_t table[256];
    uint32_t kept = 0;
    for (uint32_t i = 0; i < t.held; ++i) {
      const uint32_t e = t.entry(i);
      if (kept < 256) table[kept++] = e;
      j.begin_array();
      j.value(colour_red(e));
      j.value(colour_green(e));
      j.value(colour_blue(e));
      j.end_array();
    }
    j.end_array();
    j.field("distinct_colours", distinct_colour_count(table, static_cast<int>(kept)));
  }
  j.end_object();
}

void json_bitmap_written(const char* name) { json().field_text("bitmap_written", name); }

void json_failed_write(const char* name) {
  std::string text = "FAILED to write file [";
  text += name;
  text += "].";
  json().diagnostic(text);
}
