// Extensions: the one-line description of each (graphic control, application,
// plain text, comment, anything else) read through the byte reader, and the
// listing of the sub-blocks of extensions and image data.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/output.h"
#include "viewers/pictures/gif_state.h"

namespace {

// The description line in the making.
struct Line {
  char text[640];
  int used = 0;
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
};

void Line::add(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(text + used, sizeof text - used, fmt, ap);
  va_end(ap);
  if (n > 0) used += n < static_cast<int>(sizeof text) - used ? n : static_cast<int>(sizeof text) - used - 1;
}

// The bytes of a sub-block as text, control and high bytes as '.'.
std::string shown(const uint8_t* data, int n) {
  std::string s(reinterpret_cast<const char*>(data), n);
  for (char& c : s)
    if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) > 0x7F) c = '.';
  return s;
}

uint16_t le16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// What the first sub-block says, for one label and first size. `next` is the
// file from the byte after the first sub-block (the application block's data).
struct Describe {
  GifFile& g;
  Line& line;
  const uint8_t* block;
  int size;
  ByteView next;
};

void graphic_control(const Describe& d) {
  GifGraphicControl& c = d.g.control;
  c.flags = d.block[0];
  c.delay = le16_at(d.block + 1);
  c.transparent = d.block[3];
  d.line.add("GCE b=%02X d=%d i=%d ", c.flags, c.delay, c.transparent);
  if (c.flags & 1) {
    const uint32_t e = gpWork->gdwColourTable[c.transparent];
    d.line.add("TrClr=%d(%03u,%03u,%03u) ", c.transparent, (e >> 16) & 255, (e >> 8) & 255, e & 255);
  }
}

void application(const Describe& d) {
  // The looping block: "NETSCAPE2.0", then a sub-block of 3 bytes: 1 and the count.
  if (std::memcmp(d.block, "NETSCAPE2.0", 11) == 0 && u8(d.next, 0) == 3 && d.next.has(0, 4) && u8(d.next, 1) == 1)
    d.line.add("Got Netscape - loop=%d ", le16(d.next, 2));
  else
    d.line.add("Unknown APP extension! *TBD* ");
}

void plain_text(const Describe& d) {
  d.line.add("PTE x=%d y=%d, cx=%d, cy=%d i=%d ", le16_at(d.block), le16_at(d.block + 2), le16_at(d.block + 4),
             le16_at(d.block + 6), d.block[10]);
}

void comment(const Describe& d) { d.line.add("Comment=%s ", shown(d.block, d.size).c_str()); }

struct ExtensionKind {
  uint8_t label;
  int size;  // of the first sub-block; -1 for any
  void (*describe)(const Describe&);
};

constexpr ExtensionKind kExtensions[] = {
    {0xF9, 4, graphic_control},
    {0xFF, 11, application},
    {0x01, 12, plain_text},
    {0xFE, -1, comment},
};

const ExtensionKind* kind_of(int label, int size) {
  for (const ExtensionKind& k : kExtensions)
    if (k.label == label && (k.size < 0 || k.size == size)) return &k;
  return nullptr;
}

}  // namespace

void gif_read_extension(GifFile& g, uint64_t pos) {
  const int label = gif_read_byte(g.file, &pos);
  if (label < 0) return;
  Line line;
  line.add("Ex=%02X ", label);
  const int size = gif_read_byte(g.file, &pos);
  if (size < 0) return;
  uint8_t block[255];
  if (!gif_read_run(g.file, &pos, block, size)) {
    out_message("Fails on first count of %d\r\n", size);
    return;
  }
  if (const ExtensionKind* k = kind_of(label, size)) {
    k->describe(Describe{g, line, block, size, g.file.from(pos)});
  } else {
    line.used = 0;
    line.add("UNKNOWN/UNLISTED with data [%s]", shown(block, size).c_str());
  }
  // A first size of 0 is the chain's end already.
  for (int n = size; n != 0;) {
    n = gif_read_byte(g.file, &pos);
    if (n < 0) return;
    uint8_t rest[255];
    if (n > 0 && !gif_read_run(g.file, &pos, rest, n)) {
      out_message("Fails on subsequent count of %d\r\n", n);
      return;
    }
  }
  line.add("\r\n");
  out_text(line.text);
}

uint64_t gif_list_sub_blocks(const GifFile& g, uint64_t pos, bool data, uint64_t* data_bytes) {
  const char* kind = data ? "data" : "extension";
  const char* cut = data ? "showing only 16" : "showing first 16";
  uint64_t total = 0;
  for (;;) {
    if (!g.file.has(pos, 1)) return 0;
    const uint8_t n = g.file.ptr[pos];
    if (n == 0) break;
    if (!g.file.has(pos, n + 1u)) return 0;
    if (n >= 16 && !g.full) {
      out_message("Skipping a %s block of %d bytes, %s.\r\n", kind, n, cut);
      gif_hex_lines(g.file.ptr + pos, 16);
    } else {
      out_message("Skipping a %s block of %d bytes.\r\n", kind, n);
      gif_hex_lines(g.file.ptr + pos, n + 1u);
    }
    total += n;
    pos += n + 1u;
  }
  if (data_bytes) *data_bytes = total;
  return pos + 1;
}
