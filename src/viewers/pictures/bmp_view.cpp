// The bitmap dump: a Windows bitmap with a 40-byte info header is recognised,
// its two headers and its colour table are printed, then every byte of its
// pixel rows, and the header lines once more at the end.
#include <cinttypes>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/pictures/bmp_pixels.h"
#include "viewers/pictures/bmp_writer.h"
#include "viewers/pictures/dib.h"
#include "viewers/pictures/pictures.h"
#include "viewers/pictures/pictures_json.h"

namespace {

constexpr uint16_t kBitmapType = 0x4D42;  // "BM"

// The tests of recognition in their order; the first that fails is the
// reason printed after the "Not a known BITMAP file" line. A file shorter
// than its two headers fails one of them: its fields past the end read as 0,
// and its length is below the expected one.
enum class Refusal { None, Signature, HeaderSize, BitCount, OffsetTooLarge, OffsetNotComputed, TooShort };

Refusal first_refusal(const BitmapFileHeader& fh, const BitmapInfoHeader& ih, uint64_t length, uint64_t expected_offset,
                      uint64_t expected_length) {
  if (fh.bfType != kBitmapType) return Refusal::Signature;
  if (ih.biSize != kBitmapInfoHeaderSize) return Refusal::HeaderSize;
  if (!dib_bit_count_valid(ih.biBitCount)) return Refusal::BitCount;
  if (fh.bfOffBits >= length) return Refusal::OffsetTooLarge;
  if (ih.biCompression != kBiBitfields && fh.bfOffBits != expected_offset) return Refusal::OffsetNotComputed;
  if (length < expected_length) return Refusal::TooShort;
  return Refusal::None;
}

constexpr const char* kRefusalTexts[] = {
    nullptr,
    " BMP ERROR: No 'BM' signature!\r\n",
    " BMP ERROR: Information header size incorrect!\r\n",
    " BMP ERROR: Bit count NOT valid!\r\n",
    " BMP ERROR: Offset to bits too large!\r\n",
};

// True when the file is a bitmap of the accepted kind; otherwise prints why not.
bool accepted(const BitmapFileHeader& fh, const BitmapInfoHeader& ih, uint64_t length) {
  const uint64_t e = kBitmapHeadersSize + 4 * static_cast<uint64_t>(dib_colour_count(ih));
  const uint64_t l = e + ih.biSizeImage;
  const Refusal why = first_refusal(fh, ih, length, e, l);
  if (why == Refusal::None) return true;
  out_text("ERROR: Not a known BITMAP file.\r\n");
  if (why == Refusal::OffsetNotComputed) {
    out_message(" BMP ERROR: Offset to bits %u (%#X), not as computed %" PRIu64 " (%#" PRIX64 ")!\r\n", fh.bfOffBits,
                fh.bfOffBits, e, e);
  } else if (why == Refusal::TooShort) {
    out_text(" BMP ERROR: File size LESS than calculated!\r\n");
    out_message(" Calculated Length = %" PRIu64 " Bytes. MISSING %" PRIu64 " bytes!\r\n", l, l - length);
  } else {
    out_text(kRefusalTexts[static_cast<int>(why)]);
  }
  return false;
}

void print_file_header(const BitmapFileHeader& fh, const BitmapInfoHeader& ih) {
  remember_message("BITMAPFILEHEADER structure -  %u Bytes (%#x)\r\n", kBitmapFileHeaderSize, kBitmapFileHeaderSize);
  print_and_remember(" Type   = BM (4D42)\r\n");
  remember_message(" Size   = %u Bytes (%#x)\r\n", fh.bfSize, fh.bfSize);
  if (ih.biCompression == kBiBitfields) {
    const uint64_t masks_end = static_cast<uint64_t>(fh.bfOffBits) + 12;
    remember_message(" Offset = %u (%#x) to bits\r\n (However BI_BITFIELDS has 3 DWORD masks = Offset %" PRIu64
                     " (%#" PRIx64 "))\r\n",
                     fh.bfOffBits, fh.bfOffBits, masks_end, masks_end);
  } else {
    remember_message(" Offset = %u (%#x) to bits\r\n", fh.bfOffBits, fh.bfOffBits);
  }
}

void print_image_line(const BitmapInfoHeader& ih, const PixelLayout& l) {
  const uint64_t total = l.stride * l.rows;
  if (l.row_bytes == l.stride)
    remember_message("IMAGE (%dx%d) - Count of BYTES = %" PRIu64 " x %" PRIu64 " = %" PRIu64 " Bytes\r\n", ih.biWidth,
                     ih.biHeight, l.stride, l.rows, total);
  else
    remember_message("IMAGE (%dx%d) - Count of BYTES = %" PRIu64 "(v=%" PRIu64 ") x %" PRIu64 " = %" PRIu64
                     " Bytes\r\n",
                     ih.biWidth, ih.biHeight, l.stride, l.row_bytes, l.rows, total);
}

}  // namespace

int bmp_view(Handle, const char*, const uint8_t* data, uint32_t length, uint32_t) {
  const ByteView file(data, length);
  recap_clear();
  remember_message("Length  =  %u Bytes (File Size)\r\n", length);
  const BitmapFileHeader fh = decode_bitmap_file_header(file, 0);
  const BitmapInfoHeader ih = decode_bitmap_info_header(file, kBitmapFileHeaderSize);
  if (!accepted(fh, ih, length)) {
    recap_clear();
    return 0;
  }
  const uint32_t cc = dib_colour_count(ih);
  // The colour entries lie inside the file: the length test has seen to it.
  const uint64_t bits_at = kBitmapHeadersSize + 4 * static_cast<uint64_t>(cc);
  const DibColourTable colours = decode_dib_colour_table(ih, file.sub(0, bits_at), kBitmapHeadersSize);
  PixelLayout l;
  l.bits = ih.biBitCount;
  l.stride = dib_row_stride(ih.biWidth, ih.biBitCount);
  l.row_bytes = dib_row_bytes(ih.biWidth, ih.biBitCount);
  l.rows = dib_row_count(ih.biHeight);
  l.pixels = (ih.biWidth > 0 ? static_cast<uint64_t>(ih.biWidth) : 0) * l.rows;
  l.colours = cc;
  if (json_mode()) {
    // The document takes the headers and the rows' layout; the rows are not walked.
    recap_clear();
    json().take("bmp");
    bmp_json(fh, ih, colours);
    const uint64_t present = length - bits_at;
    bmp_json_rows(l, bits_at, present);
    if (gpWork->giBmpMode != 1 && l.stride != 0 && present % l.stride != 0)
      json().diagnostic(length, "WARNING: Appears did NOT finish this ROW!");
    return 1;
  }
  print_file_header(fh, ih);
  print_info_header_block(ih);
  print_colour_table(colours, true);

  print_image_line(ih, l);
  dump_pixel_rows(file.from(bits_at), l, gpWork->giBmpMode);

  print_recap();
  recap_clear();
  return 1;
}

int bmp_view_row(FileView* fv) {
  // A bitmap cannot pass 4 GB: a bigger file is read as far as its format reaches.
  const uint32_t length = fv->size32();
  return bmp_view(fv->hFile, fv->pszName, fv->pData, fv->pData != nullptr ? length : 0, fv->dwSizeLow);
}
