// The stream text view: the file as flowing text when only the text column
// is shown. Lines break after a blank or punctuation once they pass 60
// characters; a word is carried to the next line once a line passes 78.
#include <cstring>

#include "dump/text_extract.h"
#include "kit/output.h"
#include "kit/page_release.h"

namespace {

constexpr size_t kBreakAfter = 60;
constexpr size_t kCarryAfter = 78;

bool is_word(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

void stream_ascii_view(ByteView data, uint64_t length) {
  WorkRec* w = gpWork;
  const uint64_t end = length < data.size ? length : data.size;
  const bool unicode = w->gbUnicode != 0;
  char* line = w->gcLineBuf;  // never holds more than kCarryAfter + 1 characters
  size_t n = 0;
  uint8_t prev = 0xFF;
  auto step = [&](uint8_t b) {
    const bool printable = is_printable_byte(b);
    // UTF-16 text: the byte after an ASCII character is dropped.
    const bool dropped = unicode && (b < 0x20 || b >= 0x80) && is_printable_byte(prev);
    prev = b;
    if (dropped) return;
    line[n++] = printable ? static_cast<char>(b) : '.';
    if (n <= kBreakAfter) return;
    if (!is_word(b)) {
      print_text_line(line, n);
      n = 0;
      return;
    }
    if (n <= kCarryAfter) return;
    size_t keep = n;
    while (keep > 0 && is_word(static_cast<uint8_t>(line[keep - 1]))) --keep;
    if (keep == 0) {
      print_text_line(line, n);  // one single word
      n = 0;
      return;
    }
    print_text_line(line, keep);
    std::memmove(line, line + keep, n - keep);
    n -= keep;
  };
  // The pages behind the scan are given back as it goes.
  scan_releasing(data.sub(0, end), w->gdwBegin, [&](uint64_t from, uint64_t to) {
    for (uint64_t i = from; i < to; ++i) step(data.ptr[i]);
    return to;
  });
  if (n != 0) print_text_line(line, n);
}
