// The pixel rows of an image: the single scan of a non-interlaced image, the
// two scans of an interlaced one (decode order, then display order), the
// transparent translation of the written bitmap, and the row lines with their
// items. The item texts are made once per image, so a full row costs a copy
// per pixel; at the reduced level only a row's first line is formatted.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/output.h"
#include "viewers/pictures/gif_image.h"

namespace {

// The printed form of one pixel item by colour index, for this image.
struct ItemTexts {
  char text[256][20];
  uint8_t len[256];
  bool out_of_range[256];
};

void make_items(const GifImage& im, ItemTexts& items) {
  for (int i = 0; i < 256; ++i) {
    int n;
    const GifColourTable* t = im.table;
    items.out_of_range[i] = false;
    if (!im.annotate) {
      n = std::snprintf(items.text[i], sizeof items.text[i], " %3d ", i);
    } else if (t != nullptr && i < t->count) {
      n = std::snprintf(items.text[i], sizeof items.text[i], " %3d(%3d,%3d,%3d)", i, t->red[i], t->green[i],
                        t->blue[i]);
    } else {
      n = std::snprintf(items.text[i], sizeof items.text[i], " %3d(Err OOR %3d)", i, i);
      items.out_of_range[i] = true;
    }
    items.len[i] = static_cast<uint8_t>(n);
  }
}

class RowPrinter {
 public:
  RowPrinter(const GifImage& im, bool full) : full_(full), per_line_(im.annotate ? 4 : 16) { make_items(im, items_); }

  // One row: `shown` holds the indexes printed; `before`, when given, the
  // indexes before the transparent translation.
  void row(uint32_t label, const uint8_t* shown, const uint8_t* before, uint32_t n) {
    prefix_ = std::snprintf(line_, sizeof line_, "Row %3u: ", label);
    used_ = prefix_;
    int items = 0;
    for (uint32_t k = 0; k < n; ++k) {
      add_item(shown[k], before != nullptr ? before[k] : shown[k]);
      if (++items < per_line_) continue;
      end_line();
      items = 0;
      if (!full_) return;  // the reduced level shows a row's first line only
      if (k + 1 < n) {
        std::memset(line_, ' ', prefix_);
        used_ = prefix_;
      }
    }
    if (items > 0 || n == 0) end_line();
  }

 private:
  void add_item(uint8_t index, uint8_t before) {
    if (before != index) {
      used_ += std::snprintf(line_ + used_, sizeof line_ - used_, " (%d)", before);
      std::memcpy(line_ + used_, items_.text[index] + 1, items_.len[index] - 1u);
      used_ += items_.len[index] - 1;
    } else {
      std::memcpy(line_ + used_, items_.text[index], items_.len[index]);
      used_ += items_.len[index];
    }
    if (items_.out_of_range[index]) {
      line_[used_] = '\0';
      out_line("Warning: BAD color index from LZW parser %d, %s\r\n", index, line_);
    }
  }

  void end_line() {
    line_[used_++] = '\r';
    line_[used_++] = '\n';
    char* d = out_reserve(used_);
    std::memcpy(d, line_, used_);
    out_commit(d + used_);
    used_ = 0;
  }

  bool full_;
  int per_line_;
  ItemTexts items_;
  char line_[512];
  int prefix_ = 0;
  int used_ = 0;
};

// Reports a stream that stopped on a data error, once.
void report_stop(const GifImage& im, LzwDecoder& d, uint32_t row, bool* reported) {
  if (*reported || d.stop == LzwStop::None) return;
  *reported = true;
  if (d.stop == LzwStop::TooDeep)
    out_message("ERROR: LZW code %d chains deeper than %d in image %d, row %u; the rest of the image is 0.\r\n",
                d.bad_code, kLzwCodes, im.number, row);
  else
    out_message(
        "ERROR: LZW code %d is not in the table (next free code %d) in image %d, row %u; "
        "the rest of the image is 0.\r\n",
        d.bad_code, d.next_free, im.number, row);
}

// A row as it goes to the bitmap and to the lines: translated when asked.
// Returns the indexes shown; `raw` stays as decoded.
const uint8_t* translated(const GifImage& im, const uint8_t* raw, uint8_t* out) {
  if (!im.translate) return raw;
  for (uint32_t k = 0; k < im.width; ++k) out[k] = raw[k] == im.transparent ? im.replacement : raw[k];
  return out;
}

void to_bitmap(GifImage& im, uint32_t display_row, const uint8_t* row) {
  if (im.bitmap == nullptr || im.width == 0) return;
  std::memcpy(im.bitmap.get() + (im.height - 1 - display_row) * im.stride, row, im.width);
}

// Data that ends before the image does (without a data error) leaves the
// rest of the pixels 0: say how far it went.
void report_short(const GifImage& im, const LzwDecoder& d) {
  const uint64_t pixels = uint64_t{im.width} * im.height;
  if (d.stop == LzwStop::None && d.produced < pixels)
    out_message("WARNING: The LZW data of image %d ended after %" PRIu64 " of its %" PRIu64
                " pixels; the rest are 0.\r\n",
                im.number, d.produced, pixels);
}

// The rows of a non-interlaced image, decoded, printed and stored at once.
void single_scan(GifImage& im, LzwDecoder& d, RowPrinter& printer) {
  // (never empty, so that a row of width 0 still has a place)
  std::vector<uint8_t> raw(im.width + 1u), shown(im.width + 1u);
  bool reported = false;
  out_text("For non interlaced, the single scan decodes into rows, like...\r\n");
  for (uint32_t j = 0; j < im.height; ++j) {
    lzw_read_row(d, raw.data(), im.width);
    report_stop(im, d, j + 1, &reported);
    const uint8_t* row = translated(im, raw.data(), shown.data());
    printer.row(j + 1, row, raw.data(), im.width);
    to_bitmap(im, j, row);
  }
  report_short(im, d);
}

// An interlaced image: the rows in decode order into the scan buffer, then
// in display order from it.
void interlaced_scans(GifImage& im, LzwDecoder& d, RowPrinter& printer, uint8_t* scan) {
  std::vector<uint8_t> shown(im.width + 1u);
  bool reported = false;
  out_text("For interlaced, the first scan is just a decode into rows, like...\r\n");
  for (uint32_t j = 0; j < im.height; ++j) {
    uint8_t* row = scan + static_cast<uint64_t>(j) * im.width;
    lzw_read_row(d, row, im.width);
    report_stop(im, d, j + 1, &reported);
    printer.row(j + 1, row, nullptr, im.width);
  }
  report_short(im, d);
  out_text("For interlaced, the second scan is into rows, like...\r\n");
  for (uint32_t r = 0; r < im.height; ++r) {
    const uint32_t o = gif_interlaced_source(r, im.height);
    const uint8_t* decoded = scan + static_cast<uint64_t>(o) * im.width;
    const uint8_t* row = translated(im, decoded, shown.data());
    printer.row(o + 1, row, decoded, im.width);
    to_bitmap(im, r, row);
  }
}

}  // namespace

// The decoded row of display row r of an interlaced image: rows 0, 8, 16...
// come first, then 4, 12..., then 2, 6..., then the odd rows.
uint32_t gif_interlaced_source(uint32_t r, uint32_t height) {
  const uint32_t p1 = (height + 7) / 8, p2 = (height + 3) / 8, p3 = (height + 1) / 4;
  if (r % 8 == 0) return r / 8;
  if (r % 8 == 4) return p1 + r / 8;
  if (r % 4 == 2) return p1 + p2 + r / 4;
  return p1 + p2 + p3 + r / 2;
}

void gif_scans(const GifFile& g, GifImage& im, LzwDecoder& d, uint8_t* scan) {
  RowPrinter printer(im, g.full);
  if (im.interlaced)
    interlaced_scans(im, d, printer, scan);
  else
    single_scan(im, d, printer);
}
