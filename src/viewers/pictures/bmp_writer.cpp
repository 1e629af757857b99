// The bitmap files that the image converters write.
#include "viewers/pictures/bmp_writer.h"

#include <cstdlib>
#include <cstring>

#include "kit/record.h"

namespace {

// Turns bitmap headers into little-endian bytes and back, and works out the size of a 24-bit file.
// The encoders write at fixed offsets into buffers the caller owns, while decoding reads the
// fields in stored order. encode_bmp24_headers joins the parts: size first, then the file header,
// then the info header 14 bytes further on.
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  // put16 keeps only the low 16 bits of its argument, so v needs no mask here.
  put16(p, v);
  put16(p + 2, v >> 16);
}

}  // namespace

BitmapFileHeader decode_bitmap_file_header(ByteView v, uint64_t offset) {
  return decode_cut<BitmapFileHeader>(v, offset, [](ByteReader& r, BitmapFileHeader& h) {
    h.bfType = r.le16();
    h.bfSize = r.le32();
    h.bfReserved1 = r.le16();
    h.bfReserved2 = r.le16();
    h.bfOffBits = r.le32();
  });
}

void encode_bitmap_file_header(uint8_t out[kBitmapFileHeaderSize], uint32_t file_size, uint32_t bits_offset) {
  out[0] = 'B';
  out[1] = 'M';
  put32(out + 2, file_size);
  put32(out + 6, 0);  // two reserved words
  put32(out + 10, bits_offset);
}

void encode_bitmap_info_header(uint8_t out[kBitmapInfoHeaderSize], const BitmapInfoHeader& h) {
  put32(out + 0, h.biSize);
  // The cast keeps the bit pattern of a negative value: a height of -2 is stored as FE FF FF FF.
  put32(out + 4, static_cast<uint32_t>(h.biWidth));
  put32(out + 8, static_cast<uint32_t>(h.biHeight));
  put16(out + 12, h.biPlanes);
  put16(out + 14, h.biBitCount);
  put32(out + 16, h.biCompression);
  put32(out + 20, h.biSizeImage);
  put32(out + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  put32(out + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  put32(out + 32, h.biClrUsed);
  put32(out + 36, h.biClrImportant);
}

uint64_t bmp24_stride(uint32_t width) { return (static_cast<uint64_t>(width) * 24 + 31) / 32 * 4; }

uint64_t bmp24_file_size(uint32_t width, uint32_t height) {
  // Larger values would turn negative in the int32_t casts of encode_bmp24_headers.
  if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return 0;
  const uint64_t size = bmp24_stride(width) * height + kBitmapHeadersSize;  // < 2^36 x 2^31
  return size <= kMaxBitmapFileSize ? size : 0;
}

void encode_bmp24_headers(uint8_t out[kBitmapHeadersSize], uint32_t width, uint32_t height, uint32_t image_size) {
  // For 2 x 2 pixels this is 8 x 2 + 54 = 70; a layout that does not fit gives 0, which then lands
  // in the size field.
  const uint64_t size = bmp24_file_size(width, height);
  encode_bitmap_file_header(out, static_cast<uint32_t>(size), kBitmapHeadersSize);
  BitmapInfoHeader h{};
  h.biSize = kBitmapInfoHeaderSize;
  h.biWidth = static_cast<int32_t>(width);
  h.biHeight = static_cast<int32_t>(height);
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biSizeImage = image_size;
  encode_bitmap_info_header(out + kBitmapFileHeaderSize, h);
}
