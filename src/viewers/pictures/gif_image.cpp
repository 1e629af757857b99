// The image block: the image descriptor, the local colour table, the LZW
// minimum code size and the data sub-blocks, then the decoding of the rows and
// the bitmap written for the image.
#include "viewers/pictures/gif_image.h"

#include <cinttypes>
#include <new>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/pictures/pictures_json.h"

namespace {

// No row buffer (the bitmap, the scan of an interlaced image) is larger.
constexpr uint64_t kMaxRowBuffer = 256u << 20;

// An image that reaches past the logical screen is drawn clipped by most
// readers: say so.
void check_screen(const GifFile& g, const GifImageDescriptor& d) {
  const uint32_t screen_w = g.screen.logical_screen_width, screen_h = g.screen.logical_screen_height;
  const uint32_t left = d.image_left_position, top = d.image_top_position, w = d.image_width, h = d.image_height;
  if (left + w > screen_w || top + h > screen_h)
    out_message("WARNING: The image (%ux%u at %u,%u) reaches past the %ux%u logical screen.\r\n", w, h, left, top,
                screen_w, screen_h);
}

// The transparent translation of the bitmap: the transparent index becomes the
// first of the table's (0, 128, 128), black and white entries that exists.
void set_translation(const GifFile& g, GifImage& im) {
  if (!gpWork->gbGifWriteBmp || !gpWork->gbGifTransparent || !g.control.transparent_color_flag() || im.table == nullptr)
    return;
  const GifColourTable& t = *im.table;
  const int replacement = t.teal >= 0 ? t.teal : t.black >= 0 ? t.black : t.white;
  if (replacement < 0) return;
  im.translate = true;
  im.transparent = g.control.transparent_color_index;
  im.replacement = static_cast<uint8_t>(replacement);
}

std::unique_ptr<uint8_t[]> zeroed(uint64_t bytes) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes + 1]());
}

// Decodes and prints the rows; false (with its message) when the image cannot
// be decoded: it claims more pixels than its data can describe, or its rows
// need more memory than is sane.
bool decode(const GifFile& g, GifImage& im, uint64_t data_at, uint64_t data_bytes, int min_size) {
  const uint64_t pixels = uint64_t{im.width} * im.height;
  if (pixels > lzw_pixel_bound(data_bytes, min_size)) {
    out_message("ERROR: Image %d of %ux%u pixels is more than its %" PRIu64
                " bytes of LZW data can hold: NOT decoded!\r\n",
                im.number, im.width, im.height, data_bytes);
    return false;
  }
  std::unique_ptr<uint8_t[]> scan;
  const uint64_t scan_bytes = im.interlaced ? pixels : 0;
  const uint64_t bitmap_bytes = gpWork->gbGifWriteBmp ? im.stride * im.height : 0;
  if (scan_bytes <= kMaxRowBuffer && bitmap_bytes <= kMaxRowBuffer) {
    if (im.interlaced) scan = zeroed(scan_bytes);
    if (gpWork->gbGifWriteBmp) im.bitmap = zeroed(bitmap_bytes);
  }
  if ((im.interlaced && scan == nullptr) || (gpWork->gbGifWriteBmp && im.bitmap == nullptr)) {
    out_message("ERROR: Image %d of %ux%u pixels is too large for memory: NOT decoded!\r\n", im.number, im.width,
                im.height);
    im.bitmap.reset();
    return false;
  }
  auto lzw = std::make_unique<LzwDecoder>();
  lzw_start(*lzw, g.file, data_at, min_size);
  gif_scans(g, im, *lzw, scan.get());
  return true;
}

// The image's object in the document's blocks, closed however the block ends.
class ImageBlock {
 public:
  ImageBlock(const GifFile& g) : on_(g.json) {
    if (!on_) return;
    json().begin_object();
    json().field("offset", g.pos - 1);
    json().field_text("block", "image");
  }
  ~ImageBlock() {
    if (on_) json().end_object();
  }
  ImageBlock(const ImageBlock&) = delete;
  ImageBlock& operator=(const ImageBlock&) = delete;

 private:
  bool on_;
};

}  // namespace

bool gif_image(GifFile& g) {
  const ImageBlock block(g);
  if (!g.file.has(g.pos, kGifImageDescriptorSize)) return false;
  const GifImageDescriptor d = decode_gif_image_descriptor(g.file, g.pos);
  if (g.json) gif_json_image_descriptor(d);
  const bool has_local = d.local_color_table_flag();
  out_message("Local Image Descriptor(9): wid=%d, ht=%d, inter=%s colmap=%s\r\n", d.image_width, d.image_height,
              d.interlace_flag() ? "T" : "F", has_local ? "T" : "F");
  check_screen(g, d);
  g.pos += kGifImageDescriptorSize;
  if (has_local) {
    const int colours = gif_table_entries(d.size_of_local_color_table());
    if (!decode_gif_colour_table(g.file, g.pos, colours, &g.last)) return false;
    if (g.json) gif_json_colour_table("local_color_table", g.last);
    gif_list_colours(g.last);
    g.has_last = true;
    g.pos += uint64_t{3} * colours;
  }
  const GifImageData data = decode_gif_image_data(g.file, g.pos);
  if (!data.complete) return false;
  const int min_size = data.lzw_minimum_code_size;
  if (min_size < 2 || min_size > 11) return false;
  out_message("LZW imput_code_size = %d\r\n", min_size);
  if (g.json) json().field("lzw_minimum_code_size", min_size);
  GifImage im;
  im.number = ++g.images;
  const uint64_t data_at = data.offset + 1;
  uint64_t data_bytes = 0;
  const uint64_t after = gif_list_sub_blocks(g, data_at, true, &data_bytes);
  if (after == 0) return false;
  if (g.json) json().field("data_bytes", data_bytes);
  out_message("Decompressing LZW data to 8-bit color indexes, for %d rows of %d cols%s\r\n", d.image_height,
              d.image_width, g.full ? "." : ", showing only first set.");
  im.width = d.image_width;
  im.height = d.image_height;
  im.interlaced = d.interlace_flag();
  im.stride = gif_bitmap_stride(im.width);
  im.table = has_local ? &g.last : g.has_global ? &g.global : g.has_last ? &g.last : nullptr;
  im.annotate = g.has_global;
  set_translation(g, im);
  const bool decoded = decode(g, im, data_at, data_bytes, min_size);
  g.pos = after;
  if (decoded && im.bitmap != nullptr) gif_write_bitmap(im, g.input);
  return true;
}
