// The hex dumps of the sections' raw data (option H), for images and objects:
// one heading per section with raw data, then its bytes in lines of 16.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kit/output.h"
#include "viewers/executable/image_print.h"

namespace {

constexpr uint64_t kPiece = 16;
constexpr size_t kTextColumn = 60;  // the text starts in column 61, right after the hex places
constexpr size_t kLineRoom = kTextColumn + kPiece + 2;

// One line: "%08X:  ", sixteen "xx " or blank places with one more blank
// after the eighth, then from column 61 the bytes as text; CR LF included.
char* put_hex_line(char* d, uint32_t offset, const uint8_t* p, uint64_t n) {
  static const char kDigits[] = "0123456789abcdef";
  char* start = d;
  d += std::snprintf(d, 12, "%08X:  ", offset);
  for (uint64_t i = 0; i < kPiece; ++i) {
    if (i < n) {
      *d++ = kDigits[p[i] >> 4];
      *d++ = kDigits[p[i] & 15];
      *d++ = ' ';
    } else {
      d[0] = d[1] = d[2] = ' ';
      d += 3;
    }
    if (i == 7) *d++ = ' ';
  }
  while (static_cast<size_t>(d - start) < kTextColumn) *d++ = ' ';
  for (uint64_t i = 0; i < n; ++i) *d++ = p[i] >= 0x20 && p[i] < 0x7F ? static_cast<char>(p[i]) : '.';
  *d++ = '\r';
  *d++ = '\n';
  return d;
}

}  // namespace

void section_hex_lines(ByteView file, uint64_t at, uint32_t length) {
  for (uint64_t done = 0; done < length; done += kPiece) {
    if (out_discarded()) return;  // nobody can read the lines any more
    uint64_t n = length - done < kPiece ? length - done : kPiece;
    if (!file.has(at + done, n)) {
      out_message("WARNING: Abandoning HEX DUMP, bad ptr %p, length %d!\n",
                  // The address the dump would have read, as the message shows it.
                  // NOLINTNEXTLINE(performance-no-int-to-ptr)
                  reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(file.ptr) + at + done),
                  static_cast<int>(n));
      return;
    }
    char* d = out_reserve(kLineRoom);
    out_commit(put_hex_line(d, static_cast<uint32_t>(done), file.ptr + at + done, n));
  }
}

namespace {

class SectionDumper : public SectionSink {
 public:
  SectionDumper(ByteView file, uint32_t file_alignment) : file_(file), file_alignment_(file_alignment) {}
  void section(uint32_t number, const IMAGE_SECTION_HEADER& s) override {
    if (s.PointerToRawData == 0) return;
    uint32_t at = loader_raw_offset(s.PointerToRawData, file_alignment_);
    out_message("section %02X (%s)  size: %08X  file offs: %08X\n", number, s.Name, s.SizeOfRawData, at);
    section_hex_lines(file_, at, s.SizeOfRawData);
    out_text("\n");
  }
  void blank(uint32_t number, uint64_t /*offset*/) override {
    out_message("WARNING: Aborting on fully BLANK section #%d!\n", static_cast<int>(number));
  }

 private:
  ByteView file_;
  uint32_t file_alignment_;
};

}  // namespace

void print_section_dumps(ByteView file, uint64_t first, uint32_t count, uint32_t file_alignment) {
  out_message("Section Hex Dumps Sections - count = %d\n", static_cast<int>(count));
  SectionDumper dumper(file, file_alignment);
  walk_section_table(file, first, count, dumper);
}
