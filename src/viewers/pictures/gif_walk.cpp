// The GIF file: the 6-byte header, the logical screen descriptor with the
// global colour table, and the walk over extensions, images and the trailer.
#include <cinttypes>
#include <cstring>

#include "kit/output.h"
#include "kit/page_release.h"
#include "viewers/pictures/bmp_writer.h"
#include "viewers/pictures/gif.h"
#include "viewers/pictures/gif_state.h"

namespace {

constexpr uint64_t kScreenEnd = 13;  // header and logical screen descriptor

struct Version {
  const char* signature;
  const char* text;
};
constexpr Version kVersions[] = {
    {"GIF89a", "File Version is GIF89a (Netscape) "},
    {"GIF87a", "File Version is GIF87a "},
};

const char* version_text(ByteView file) {
  for (const Version& v : kVersions)
    if (file.has(0, 6) && std::memcmp(file.ptr, v.signature, 6) == 0) return v.text;
  return nullptr;
}

// The header, the screen descriptor and the global table; false when they do
// not hold up.
bool read_screen(GifFile& g) {
  const char* version = version_text(g.file);
  if (version == nullptr) return false;
  out_message("%sfrom 6 byte GIF header.\r\n", version);
  const uint8_t aspect = u8(g.file, 12);
  if (g.file.size < kScreenEnd || (aspect != 0 && aspect != 49)) return false;
  const uint8_t flags = u8(g.file, 10);
  const int colours = 2 << (flags & 7);
  g.has_global = (flags & 0x80) != 0;
  out_message("GIF Image: wid=%d, ht=%d, colors=%d, aspect=%d, colmap=%s\r\n", le16(g.file, 6), le16(g.file, 8),
              colours, aspect, g.has_global ? "T" : "F");
  g.pos = kScreenEnd;
  if (g.has_global) {
    ByteView table = g.file.sub(g.pos, uint64_t{3} * colours);
    if (table.empty()) return false;
    gif_list_colours(table, colours, &g.global);
    g.last = g.global;
    g.has_last = true;
    g.pos += uint64_t{3} * colours;
  }
  return true;
}

}  // namespace

int gif_decode(ByteView file, const FileView* input) {
  GifFile g;
  g.file = file;
  g.input = input;
  g.full = gpWork->giGifMode == 1;
  if (!read_screen(g)) return 0;
  // Bytes between the blocks are passed over one by one: the pages behind
  // the walk are given back.
  ReleaseBehind behind(file);
  for (; g.pos < file.size; behind.passed(g.pos)) {
    const uint8_t introducer = file.ptr[g.pos++];
    if (introducer == ';') {
      // The file's whole size, though only its first 4 GB are read.
      const uint64_t size = g.input != nullptr && g.input->pData == file.ptr ? uint64_t{g.input->dwSize} : file.size;
      out_message("Reached normal GIF terminator at %u of %" PRIu64 " bytes.\r\n", static_cast<unsigned>(g.pos), size);
      return g.images;
    }
    if (introducer == '!') {
      gif_read_extension(g, g.pos);
      g.pos = gif_list_sub_blocks(g, g.pos + 1, false, nullptr);
      if (g.pos == 0) return 0;
    } else if (introducer == ',') {
      if (!gif_image(g)) return 0;
    }
    // Any other byte is passed over.
  }
  return 0;
}

int gif_view(FileView* fv) {
  // A GIF is read in 32 bits: a larger file as far as its first 0xFFFFFFFF bytes.
  ByteView file = fv->bytes().sub(0, fv->size32());
  if (!file.has(0, 3) || std::memcmp(file.ptr, "GIF", 3) != 0) {
    out_text("Warning01: Does NOT appear to be in known GIF format!\r\n");
    return 0;
  }
  const int images = gif_decode(file, fv);
  if (images == 0) out_text("Warning02: Does NOT appear to be in known GIF format!\r\n");
  return images;
}
