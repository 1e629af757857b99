// The JSON form of the bitmap dump: the two headers, the colour table and the
// layout of the rows (never the rows themselves).
#include "viewers/pictures/pictures_json.h"

#include "kit/json.h"
#include "viewers/pictures/bmp_pixels.h"
#include "viewers/pictures/bmp_writer.h"
#include "viewers/pictures/pictures.h"
#include "viewers/pictures/sgi_reader.h"

// Adds its members to whatever object the shared json() document has open; unlike the PPM and SGI
// header writers, it makes no take() call itself.
void bmp_json(const BitmapFileHeader& fh, const BitmapInfoHeader& ih, const DibColourTable& colours) {
  JsonOut& j = json();
  j.key("BITMAPFILEHEADER");
  j.begin_object();
  j.field("offset", fh.offset);
  j.field("bfType", fh.bfType);
  j.field("bfSize", fh.bfSize);
  j.field("bfReserved1", fh.bfReserved1);
  j.field("bfReserved2", fh.bfReserved2);
  j.field("bfOffBits", fh.bfOffBits);
  j.end_object();
  json_bitmap_info_header(ih);
  json_dib_colour_table(colours);
}

void bmp_json_rows(const PixelLayout& l, uint64_t bits_at, uint64_t present) {
  JsonOut& j = json();
  j.key("rows");
  j.begin_object();
  j.field("offset", bits_at);
  j.field("stride", l.stride);
  j.field("row_bytes", l.row_bytes);
  j.field("count", l.rows);
  // The size the layout calls for; bytes_present is what the file holds of it.
  j.field("bytes", l.stride * l.rows);
  j.field("bytes_present", present);
  j.end_object();
}

// ppm_read_header calls this only for a valid header, so maxval is 255 here.
void ppm_json_header(const PpmHeader& h) {
  JsonOut& j = json();
  j.take("ppm");
  j.key("header");
  j.begin_object();
  j.field("offset", h.offset);
  j.field_text("magic", h.magic);
  j.field("width", h.width);
  j.field("height", h.height);
  j.field("maxval", h.maxval);
  j.field("pixels_offset", h.pixels_offset);
  j.end_object();
}

// Runs before sgi_read_header checks the z size or the tables, so a file refused there still has
// its header written.
void sgi_json_header(const SgiHeader& h) {
  JsonOut& j = json();
  j.take("sgi");
  j.key("header");
  j.begin_object();
  j.field("offset", h.offset);
  j.field("MAGIC", h.magic);
  j.field("STORAGE", h.type >> 8);
  // The byte as stored; decoding uses h.bpc, which is 1 for every value but 2.
  j.field("BPC", h.type & 0xFF);
  j.field("DIMENSION", h.dimension);
  j.field("XSIZE", h.xsize);
  j.field("YSIZE", h.ysize);
  j.field("ZSIZE", h.zsize);
  j.field("PIXMIN", h.pixmin);
  j.field("PIXMAX", h.pixmax);
  j.field_text("IMAGENAME", h.imagename);
  j.field("COLORMAP", h.colormap);
  j.end_object();
  // Both table offsets are computed for verbatim files too, where no tables exist.
  if (!h.rle) return;
  j.key("row_tables");
  j.begin_object();
  j.field("starts_offset", h.starts_offset);
  j.field("lengths_offset", h.lengths_offset);
  // 100 rows of 3 channels give 1200 bytes each: starts at 512, lengths at 1712.
  j.field("bytes_each", sgi_table_bytes(h));
  j.end_object();
}
