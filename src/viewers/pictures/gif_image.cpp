// The image block: the image descriptor, the local colour table, the LZW
// minimum code size and the data sub-blocks, then the decoding of the rows and
// the bitmap written for the image.
#include "viewers/pictures/gif_image.h"

#include <cinttypes>
#include <new>

#include "kit/output.h"

namespace {

// No row buffer (the bitmap, the scan of an interlaced image) is larger.
constexpr uint64_t kMaxRowBuffer = 256u << 20;

struct ImageDescriptor {
  uint16_t left, top, width, height;
  uint8_t flags;  // bit 7: local table, bit 6: interlaced, bits 0-2: table size
};

ImageDescriptor read_descriptor(ByteView d) { return {le16(d, 0), le16(d, 2), le16(d, 4), le16(d, 6), u8(d, 8)}; }

// An image that reaches past the logical screen is drawn clipped by most
// readers: say so.
void check_screen(const GifFile& g, const ImageDescriptor& d) {
  const uint32_t screen_w = le16(g.file, 6), screen_h = le16(g.file, 8);
  if (uint32_t{d.left} + d.width > screen_w || uint32_t{d.top} + d.height > screen_h)
    out_message("WARNING: The image (%ux%u at %u,%u) reaches past the %ux%u logical screen.\r\n", d.width, d.height,
                d.left, d.top, screen_w, screen_h);
}

// The transparent translation of the bitmap: the transparent index becomes the
// first of the table's (0, 128, 128), black and white entries that exists.
void set_translation(const GifFile& g, GifImage& im) {
  if (!gpWork->gbGifWriteBmp || !gpWork->gbGifTransparent || !(g.control.flags & 1) || im.table == nullptr) return;
  const GifColourTable& t = *im.table;
  const int replacement = t.teal >= 0 ? t.teal : t.black >= 0 ? t.black : t.white;
  if (replacement < 0) return;
  im.translate = true;
  im.transparent = g.control.transparent;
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

}  // namespace

bool gif_image(GifFile& g) {
  ByteView desc = g.file.sub(g.pos, 9);
  if (desc.empty()) return false;
  const ImageDescriptor d = read_descriptor(desc);
  const bool has_local = (d.flags & 0x80) != 0;
  out_message("Local Image Descriptor(9): wid=%d, ht=%d, inter=%s colmap=%s\r\n", d.width, d.height,
              (d.flags & 0x40) ? "T" : "F", has_local ? "T" : "F");
  check_screen(g, d);
  g.pos += 9;
  if (has_local) {
    const int colours = 2 << (d.flags & 7);
    ByteView table = g.file.sub(g.pos, uint64_t{3} * colours);
    if (table.empty()) return false;
    gif_list_colours(table, colours, &g.last);
    g.has_last = true;
    g.pos += uint64_t{3} * colours;
  }
  if (!g.file.has(g.pos, 1)) return false;
  const int min_size = g.file.ptr[g.pos];
  if (min_size < 2 || min_size > 11) return false;
  out_message("LZW imput_code_size = %d\r\n", min_size);
  GifImage im;
  im.number = ++g.images;
  const uint64_t data_at = g.pos + 1;
  uint64_t data_bytes = 0;
  const uint64_t after = gif_list_sub_blocks(g, data_at, true, &data_bytes);
  if (after == 0) return false;
  out_message("Decompressing LZW data to 8-bit color indexes, for %d rows of %d cols%s\r\n", d.height, d.width,
              g.full ? "." : ", showing only first set.");
  im.width = d.width;
  im.height = d.height;
  im.interlaced = (d.flags & 0x40) != 0;
  im.stride = gif_bitmap_stride(im.width);
  im.table = has_local ? &g.last : g.has_global ? &g.global : g.has_last ? &g.last : nullptr;
  im.annotate = g.has_global;
  set_translation(g, im);
  const bool decoded = decode(g, im, data_at, data_bytes, min_size);
  g.pos = after;
  if (decoded && im.bitmap != nullptr) gif_write_bitmap(im, g.input);
  return true;
}
