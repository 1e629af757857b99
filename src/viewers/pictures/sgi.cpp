// The SGI RGB converter: the header is printed, every row of every channel
// decoded and packed into 4-byte pixels (red, green, blue, alpha), and the
// pixels written as a 24-bit Windows bitmap.
#include <cinttypes>
#include <cstring>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/pictures/bmp_writer.h"
#include "viewers/pictures/pictures.h"
#include "viewers/pictures/pictures_json.h"
#include "viewers/pictures/sgi_reader.h"

namespace {

// The largest image decoded: 64 Mi pixels (8192 x 8192), 256 MiB of pixels
// and 192 MiB of bitmap.
constexpr uint64_t kMaxSgiPixels = uint64_t{1} << 26;

struct SgiPixels {
  uint32_t xsize = 0, ysize = 0, zsize = 0;
  HeapBlock<uint8_t> rgba;  // xsize x ysize pixels, bottom row first
};

// The first row, in the order they are read, that would not read or would
// give no pixel; the whole image reads when there is none.
bool all_rows_read(const SgiReader& reader, const SgiHeader& h, uint32_t* bad_y, uint32_t* bad_c) {
  for (uint32_t y = 0; y < h.ysize; ++y)
    for (uint32_t c = 0; c < h.channels; ++c)
      if (sgi_check_row(reader, h, y, c, false) != SgiRowFault::None) {
        *bad_y = y;
        *bad_c = c;
        return false;
      }
  return true;
}

// Packs the channel rows of row y into its pixels.
void pack_row(uint8_t* px, uint32_t x, uint32_t z, uint8_t* const ch[4]) {
  for (uint32_t k = 0; k < x; ++k, px += 4) {
    if (z >= 3) {
      px[0] = ch[0][k];
      px[1] = ch[1][k];
      px[2] = ch[2][k];
      px[3] = z >= 4 ? ch[3][k] : 255;
    } else {
      px[0] = px[1] = px[2] = ch[0][k];
      px[3] = z == 2 ? ch[1][k] : 255;
    }
  }
}

bool sgi_read_pixels(FileView* fv, SgiPixels* out) {
  SgiReader reader(fv);
  SgiHeader h{};
  if (!sgi_read_header(reader, &h)) return false;
  // Every row is checked against the file before the pixels take memory, so
  // that a damaged file costs nothing but its message.
  uint32_t bad_y = 0, bad_c = 0;
  const bool reads = all_rows_read(reader, h, &bad_y, &bad_c);
  const uint64_t pixels = static_cast<uint64_t>(h.xsize) * h.ysize;
  if (reads && pixels > kMaxSgiPixels) {
    out_message("ERROR: SGI image of %u x %u pixels is too large to convert!\r\n", h.xsize, h.ysize);
    return false;
  }
  HeapBlock<uint8_t> rows;
  if (reads && (!out->rgba.take(4 * pixels) || !rows.take(4 * static_cast<uint64_t>(h.xsize)))) return false;
  out_message("Processing RGBa as %d colours for %d rows...\r\n", h.zsize, h.ysize);
  if (!reads) {
    sgi_check_row(reader, h, bad_y, bad_c, true);  // its warning, as the read would give it
    return false;
  }
  uint8_t* ch[4];
  for (uint32_t c = 0; c < 4; ++c) ch[c] = rows.get() + static_cast<uint64_t>(c) * h.xsize;
  for (uint32_t y = 0; y < h.ysize; ++y) {
    for (uint32_t c = 0; c < h.channels; ++c)
      if (sgi_read_row(reader, h, ch[c], y, c) == 0) return false;
    pack_row(out->rgba.get() + 4 * static_cast<uint64_t>(h.xsize) * y, h.xsize, h.zsize, ch);
  }
  out->xsize = h.xsize;
  out->ysize = h.ysize;
  out->zsize = h.zsize;
  out_message("Returning RGBA 4-colours base array, %d rows, %d cols, %" PRIu64 " bytes...\r\n", h.ysize, h.xsize,
              4 * pixels);
  return true;
}

// Writes the bitmap under its absolute name; the lines say what became of it.
void write_bitmap(FileView* fv, const char* name, const uint8_t* bmp, uint64_t size) {
  const std::string path = absolute_name(name);
  DerivedFile out;
  if (!out.open(path.c_str(), fv)) {
    if (!out.refused()) out_message("ERROR: Failed to create [%s]!\r\n", path.c_str());
    return;
  }
  if (!out.write(bmp, static_cast<size_t>(size)) || !out.commit()) {
    out_message("ERROR: Failed to write [%s]!\r\n", path.c_str());
    return;
  }
  out_message("Written [%s] file %" PRIu64 " bytes.\r\n", path.c_str(), size);
  if (json_mode()) json_bitmap_written(path.c_str());
}

// Converts the file into a bitmap in `bmp` (written to `name` unless it is
// empty); false when the image could not be read.
bool sgi_to_bmp(FileView* fv, const char* name, HeapBlock<uint8_t>* bmp) {
  out_message("Reading file [%s]...\r\n", fv->pszName);
  SgiPixels px;
  if (!sgi_read_pixels(fv, &px)) {
    out_text("Read FAILED in read_rgb2bmp24() service!\r\n");
    if (json_mode()) json().diagnostic("Read FAILED in read_rgb2bmp24() service!");
    return false;
  }
  const uint64_t stride = bmp24_stride(px.xsize);
  const uint64_t size = bmp24_file_size(px.xsize, px.ysize);  // within 32 bits: the pixels are capped
  if (!bmp->take(size)) exit_program(-2);
  out_text("Converting base colour array into 24-bit bitmap...\r\n");
  uint8_t* bits = bmp->get() + kBitmapHeadersSize;
  for (uint32_t y = 0; y < px.ysize; ++y) {
    const uint8_t* src = px.rgba.get() + 4 * static_cast<uint64_t>(px.xsize) * y;
    uint8_t* dst = bits + stride * y;
    for (uint32_t k = 0; k < px.xsize; ++k, src += 4, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  encode_bmp24_headers(bmp->get(), px.xsize, px.ysize, static_cast<uint32_t>(stride * px.ysize));
  if (name[0] != '\0') write_bitmap(fv, name, bmp->get(), size);
  return true;
}

}  // namespace

int sgi_view(FileView* fv) {
  HeapBlock<uint8_t> bmp;
  if (!sgi_to_bmp(fv, gpWork->gcRgbOutName, &bmp)) return 0;
  out_text("Sucessful decode of an SGI RGB file...\r\n");
  return 1;
}
