// The pixel rows of the bitmap dump. Each row is its stride of bytes: the
// pixel bytes in hex, the padding as "? ", sixteen bytes to a line (eighteen,
// six pixels, for 24 bits), the row number counting down from the height.
#include "viewers/pictures/bmp_pixels.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/formatters.h"
#include "kit/heap_block.h"
#include "kit/output.h"
#include "kit/page_release.h"
#include "kit/work.h"
#include "viewers/pictures/dib.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kContinuation[] = "    \"     ";
constexpr size_t kPrefixLength = sizeof kContinuation - 1;  // as long as "Row %4d: "

// The lines kept for the recap go first, so that a run ended here holds
// none of them.
[[noreturn]] void memory_failed() {
  recap_clear();
  out_of_memory();
}

// The distinct colours of a 24-bit image in the order met: a list that
// doubles when full, and one bit per possible colour for the lookup.
class Colours24 {
 public:
  Colours24() {
    if (!seen_.take((1u << 24) / 64) || !list_.take(size_t{3} * 256)) memory_failed();
  }

  void add(uint8_t blue, uint8_t green, uint8_t red) {
    const uint32_t key = blue | (green << 8) | (static_cast<uint32_t>(red) << 16);
    uint64_t& word = seen_[key >> 6];
    const uint64_t bit = uint64_t{1} << (key & 63);
    if (word & bit) return;
    word |= bit;
    if (3 * static_cast<size_t>(count_) == list_.size() && !list_.resize(2 * list_.size())) memory_failed();
    uint8_t* p = list_.get() + 3 * static_cast<size_t>(count_++);
    p[0] = blue;
    p[1] = green;
    p[2] = red;
  }

  // "   %3d, %3d, %3d, // #%2.2X%2.2X%2.2X" a colour (red, green, blue); an
  // image may hold millions, so the lines are put together by hand.
  void print() const {
    out_message("BYTE rbg_%u_colors24[] = {\r\n", count_);
    for (uint32_t i = 0; i < count_; ++i) {
      const uint8_t* p = list_.get() + 3 * static_cast<size_t>(i);
      const uint8_t rgb[3] = {p[2], p[1], p[0]};
      char* d = out_reserve(48);
      for (int k = 0; k < 3; ++k) {
        const uint8_t v = rgb[k];
        *d++ = ' ';
        if (k == 0) {
          *d++ = ' ';
          *d++ = ' ';
        }
        *d++ = v >= 100 ? static_cast<char>('0' + v / 100) : ' ';
        *d++ = v >= 10 ? static_cast<char>('0' + v / 10 % 10) : ' ';
        *d++ = static_cast<char>('0' + v % 10);
        *d++ = ',';
      }
      std::memcpy(d, " // #", 5);
      d += 5;
      for (uint8_t v : rgb) {
        *d++ = kHex[v >> 4];
        *d++ = kHex[v & 15];
      }
      *d++ = '\r';
      *d++ = '\n';
      out_commit(d);
    }
    out_text("};\r\n");
  }

 private:
  HeapBlock<uint64_t> seen_;
  HeapBlock<uint8_t> list_;  // blue, green, red of each colour
  uint32_t count_ = 0;
};

// The line being built and the place in the row (format_pixel_byte's state).
class RowPrinter {
 public:
  RowPrinter(const PixelLayout& l, Colours24* colours)
      : l_(l), colours_(colours), per_line_(l.bits == 24 ? 18 : 16), row_(l.rows) {}

  // Every byte of every row, every line printed.
  void all(ByteView bytes) {
    // The rows run on to the end of the file: the pages behind go back.
    scan_releasing(bytes, 0, [&](uint64_t from, uint64_t to) {
      for (uint64_t i = from; i < to; ++i) take(bytes.ptr[i]);
      return to;
    });
    if (done_ != 0) {
      if (items_ != 0) end_line();
      out_text("WARNING: Appears did NOT finish this ROW!\r\n");
    }
  }

  // Only the first line of the first row and of the last row (number 1); the
  // rows between only count their pixel bytes.
  void one_line(ByteView bytes) {
    uint32_t* counts = gpWork->gdwByteCounts;
    bool first = true;
    ReleaseBehind behind(bytes);
    for (uint64_t at = 0; at < bytes.size; at += l_.stride, behind.passed(at)) {
      const uint64_t here = bytes.size - at < l_.stride ? bytes.size - at : l_.stride;
      uint64_t counted = 0;
      if (first || row_ == 1) {
        // The first line, then the rest of the row passed over.
        start_row();
        const uint64_t shown = here < per_line_ ? here : per_line_;
        for (uint64_t i = 0; i < shown; ++i) put(bytes.ptr[at + i]);
        if (shown != 0) end_line();
        counted = shown < l_.row_bytes ? shown : l_.row_bytes;
      }
      const uint64_t pixel_end = here < l_.row_bytes ? here : l_.row_bytes;
      for (uint64_t i = counted; i < pixel_end; ++i) ++counts[bytes.ptr[at + i]];
      first = false;
      if (here == l_.stride && row_ > 0) --row_;
    }
  }

 private:
  void start_row() {
    len_ = static_cast<size_t>(std::snprintf(line_, sizeof line_, "Row %4" PRIu64 ": ", row_));
    left_ = l_.row_bytes;
    done_ = 0;
    items_ = 0;
  }

  // One byte into the line: a pixel byte in hex, a padding byte as "? ".
  void put(uint8_t b) {
    char* p = line_ + len_;
    if (left_ > 0) {
      ++gpWork->gdwByteCounts[b];
      *p++ = kHex[b >> 4];
      *p++ = kHex[b & 15];
      --left_;
      if (l_.bits == 24) {
        if (left_ % 3 == 0) *p++ = ' ';
        if (colours_ != nullptr) {
          staged_[done_ % 3] = b;
          if (done_ % 3 == 2) colours_->add(staged_[0], staged_[1], staged_[2]);
        }
      } else {
        *p++ = ' ';
      }
    } else {
      *p++ = '?';
      *p++ = ' ';
    }
    len_ = static_cast<size_t>(p - line_);
    ++done_;
    ++items_;
  }

  void end_line() {
    line_[len_++] = '\r';
    line_[len_++] = '\n';
    line_[len_] = '\0';
    out_text(line_);
    std::memcpy(line_, kContinuation, kPrefixLength);
    len_ = kPrefixLength;
    items_ = 0;
  }

  void take(uint8_t b) {
    if (done_ == 0) start_row();
    put(b);
    if (done_ == l_.stride) {
      end_line();
      if (row_ > 0) --row_;
      done_ = 0;
    } else if (items_ == per_line_) {
      end_line();
    }
  }

  const PixelLayout& l_;
  Colours24* colours_;
  const uint32_t per_line_;
  uint64_t row_;
  uint64_t done_ = 0;   // bytes of the row so far
  uint64_t left_ = 0;   // pixel bytes of the row still to come
  uint32_t items_ = 0;  // bytes on the line
  size_t len_ = 0;
  uint8_t staged_[3] = {};
  // The prefix, 18 items of at most 3 characters, the line end.
  char line_[kPrefixLength + size_t{18} * 3 + 8];
};

// Of the 256 byte counters: how many are 0, and the largest (the lowest byte
// value on a tie), as a share of the pixels.
void colour_usage_summary(uint64_t pixels) {
  const uint32_t* counts = gpWork->gdwByteCounts;
  int unused = 0;
  uint32_t top = 0, top_value = 0;
  for (uint32_t v = 0; v < 256; ++v) {
    if (counts[v] == 0) ++unused;
    if (counts[v] > top) {
      top = counts[v];
      top_value = v;
    }
  }
  double share = pixels != 0 ? static_cast<double>(top) * 100.0 / static_cast<double>(pixels) : 0.0;
  share = static_cast<double>(static_cast<int64_t>(share * 10.0)) / 10.0;
  const uint32_t e = gpWork->gdwColourTable[top_value];
  out_message("Of 256 colour indexes, %d not used,\r\nand max freq = %u. (%0.1f%%) of colour %02X(%d,%d,%d).\r\n",
              unused, top, share, top_value, colour_red(e), colour_green(e), colour_blue(e));
}

}  // namespace

void dump_pixel_rows(ByteView bytes, const PixelLayout& layout, int mode) {
  std::memset(gpWork->gdwByteCounts, 0, sizeof gpWork->gdwByteCounts);
  // Rows of no bytes (a width of 0 or less) hold nothing to show.
  if (layout.stride == 0) return;
  if (mode == 1) {
    RowPrinter(layout, nullptr).one_line(bytes);
    if (layout.colours == 256) colour_usage_summary(layout.pixels);
    return;
  }
  if (mode == 2 && layout.bits == 24) {
    Colours24 colours;
    RowPrinter(layout, &colours).all(bytes);
    colours.print();
    return;
  }
  RowPrinter(layout, nullptr).all(bytes);
}
