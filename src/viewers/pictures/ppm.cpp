// The PPM converter: a binary portable pixmap (P6, maximum value 255) becomes
// a 24-bit Windows bitmap. Nothing is printed about the image; only the file
// written or the failure.

#include <cstdlib>
#include <cstring>

#include "kit/heap_block.h"
#include "kit/json.h"
#include "kit/output.h"
#include "kit/page_release.h"
#include "kit/text_scan.h"
#include "viewers/pictures/bmp_writer.h"
#include "viewers/pictures/pictures.h"
#include "viewers/pictures/pictures_json.h"

namespace {

constexpr char kDefaultPpmOut[] = "TEMPPPM.BMP";

// One header line (ppm_next_line): the bytes up to 0x20 before it are passed
// over, then the bytes from 0x20 up are the line (so blanks belong to it) and
// its trailing blanks are cut. *pos stops at the first byte below 0x20 after
// it. The line is cut to the buffer, not the walk. Both runs may be as long
// as the file; the pages behind them are given back. Returns its length.
size_t ppm_next_line(ByteView file, uint64_t* pos, char* line, size_t size) {
  const uint64_t start = skip_blank_bytes(file, *pos);
  size_t len = 0, kept = 0;
  *pos = scan_releasing(file, start, [&](uint64_t from, uint64_t to) {
    uint64_t at = from;
    for (; at < to && file.ptr[at] >= 0x20; ++at) {
      if (len + 1 < size) line[len++] = static_cast<char>(file.ptr[at]);
      if (file.ptr[at] > 0x20) kept = len;
    }
    return at;
  });
  line[kept] = '\0';
  return kept;
}

// Decimal digits from *p into *value; false when there are none or the number
// passes 32 bits.
bool read_number(const char** p, uint32_t* value) {
  const DecimalRun run = scan_decimal(*p, 0xFFFFFFFFu);
  if (run.end == *p || run.over) return false;
  *value = static_cast<uint32_t>(run.value);
  *p = run.end;
  return true;
}

// "W H...": the width, exactly one separating character, the height; the
// rest of the line does not count.
bool read_size_line(const char* line, uint32_t* width, uint32_t* height) {
  const char* p = line;
  if (!read_number(&p, width) || *p == '\0') return false;
  ++p;  // the one separator
  return read_number(&p, height) && *width != 0 && *height != 0;
}

}  // namespace

PpmHeader decode_ppm_header(ByteView file) {
  PpmHeader h;
  char line[1024] = "";
  uint64_t pos = 0;
  ppm_next_line(file, &pos, line, sizeof line);
  if (!equals_nocase(line, "P6")) return h;
  std::memcpy(h.magic, line, 2);
  do {
    if (ppm_next_line(file, &pos, line, sizeof line) == 0) return h;
  } while (line[0] == '#');
  if (!read_size_line(line, &h.width, &h.height)) return h;
  ppm_next_line(file, &pos, line, sizeof line);
  const char* p = line;
  if (!read_number(&p, &h.maxval) || *p != '\0' || h.maxval != 255) return h;
  // The line feed that ends the maximum value, and nothing else, comes before
  // the pixels.
  if (pos >= file.size || file.ptr[pos] != 0x0A) return h;
  const uint64_t data = pos + 1;
  // The pixels' offset is kept in 32 bits: a header that ends beyond 4 GB is
  // not taken.
  if (data > 0xFFFFFFFFu) return h;
  // width x height fits 64 bits; once it is below the file size, so is three times it.
  if (static_cast<uint64_t>(h.width) * h.height > file.size) return h;
  if (!file.has(data, 3 * static_cast<uint64_t>(h.width) * h.height)) return h;
  h.pixels_offset = data;
  h.valid = true;
  return h;
}

int ppm_read_header(FileView* fv) {
  fv->dwImgWidth = fv->dwImgHeight = fv->dwImgMaxVal = fv->dwImgDataOffset = 0;
  const PpmHeader h = decode_ppm_header(fv->bytes());
  if (!h.valid) return 0;
  if (json_mode()) ppm_json_header(h);
  fv->dwImgWidth = h.width;
  fv->dwImgHeight = h.height;
  fv->dwImgMaxVal = h.maxval;
  fv->dwImgDataOffset = static_cast<uint32_t>(h.pixels_offset);
  return 1;
}

int ppm_write_bmp(FileView* fv) {
  const ByteView file = fv->bytes();
  const uint32_t width = fv->dwImgWidth, height = fv->dwImgHeight;
  const uint64_t row_in = 3 * static_cast<uint64_t>(width);
  if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > file.size ||
      !file.has(fv->dwImgDataOffset, row_in * height))
    return 0;
  const char* name = gpWork->gcPpmOutName[0] != '\0' ? gpWork->gcPpmOutName : kDefaultPpmOut;
  auto failed = [&] {
    if (gpWork->verbosity != 0) out_message("FAILED to write file [%s].\r\n", name);
    if (json_mode()) json_failed_write(name);
    return 0;
  };
  if (bmp24_file_size(width, height) == 0) {
    out_message("ERROR: A bitmap of %u x %u pixels does not fit in a BMP file!\r\n", width, height);
    return failed();
  }
  const uint64_t stride = bmp24_stride(width);
  HeapBlock<uint8_t> row;
  if (!row.take(stride + 16)) return failed();
  DerivedFile out;
  uint8_t headers[kBitmapHeadersSize];
  encode_bmp24_headers(headers, width, height, 0);
  bool ok = out.open(name, fv) && out.write(headers, sizeof headers);
  // Bottom row first; each pixel blue, green, red; the padding stays zero.
  // The pages of the rows done are given back, from the end of the pixels down.
  uint64_t kept_to = fv->dwImgDataOffset + row_in * height;
  for (uint32_t r = 0; ok && r < height; ++r) {
    const uint64_t row_at = fv->dwImgDataOffset + row_in * (height - 1 - r);
    const uint8_t* src = file.ptr + row_at;
    uint8_t* dst = row.get();
    for (uint32_t x = 0; x < width; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
    ok = out.write(row.get(), static_cast<size_t>(stride));
    if (kept_to - row_at >= kReleasePiece) {
      release_pages(file, row_at, kept_to);
      kept_to = row_at;
    }
  }
  if (!ok || !out.commit()) return failed();
  if (gpWork->verbosity != 0) out_message("BMP file [%s] written.\r\n", name);
  if (json_mode()) json_bitmap_written(name);
  return 1;
}

int ppm_view(FileView* fv) {
  if (!ppm_read_header(fv)) return 0;
  return ppm_write_bmp(fv);
}
