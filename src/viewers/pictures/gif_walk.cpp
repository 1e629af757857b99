// The GIF file: the 6-byte header, the logical screen descriptor with the
// global colour table, and the walk over extensions, images and the trailer.
#include <cinttypes>
#include <cstring>

#include "kit/json.h"
#include "kit/output.h"
#include "kit/page_release.h"
#include "viewers/pictures/bmp_writer.h"
#include "viewers/pictures/gif.h"
#include "viewers/pictures/gif_state.h"
#include "viewers/pictures/pictures_json.h"

namespace {

struct Version {
  const char* version;
  const char* text;
};
constexpr Version kVersions[] = {
    {"89a", "File Version is GIF89a (Netscape) "},
    {"87a", "File Version is GIF87a "},
};

const char* version_text(const GifHeader& h) {
  if (!h.complete || std::strcmp(h.signature, "GIF") != 0) return nullptr;
  for (const Version& v : kVersions)
    if (std::strcmp(h.version, v.version) == 0) return v.text;
  return nullptr;
}

// The header, the screen descriptor and the global table; false when they do
// not hold up.
bool read_screen(GifFile& g) {
  g.header = decode_gif_header(g.file, 0);
  const char* version = version_text(g.header);
  if (version == nullptr) return false;
  out_message("%sfrom 6 byte GIF header.\r\n", version);
  g.screen = decode_gif_screen(g.file, kGifScreenOffset);
  const uint8_t aspect = g.screen.pixel_aspect_ratio;
  if (!g.screen.complete || (aspect != 0 && aspect != 49)) return false;
  const int colours = gif_table_entries(g.screen.size_of_global_color_table());
  g.has_global = g.screen.global_color_table_flag();
  out_message("GIF Image: wid=%d, ht=%d, colors=%d, aspect=%d, colmap=%s\r\n", g.screen.logical_screen_width,
              g.screen.logical_screen_height, colours, aspect, g.has_global ? "T" : "F");
  g.pos = kGifScreenEnd;
  if (g.has_global) {
    if (!decode_gif_colour_table(g.file, g.pos, colours, &g.global)) return false;
    gif_list_colours(g.global);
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
  g.json = json_mode();
  const bool screen = read_screen(g);
  if (g.json) gif_json_screen(g);
  if (!screen) return 0;
  // The blocks, closed however the walk ends.
  struct Blocks {
    bool on;
    explicit Blocks(bool writing) : on(writing) {
      if (!on) return;
      json().key("blocks");
      json().begin_array();
    }
    ~Blocks() {
      if (on) json().end_array();
    }
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
  } blocks(g.json);
  // Bytes between the blocks are passed over one by one: the pages behind
  // the walk are given back.
  ReleaseBehind behind(file);
  for (; g.pos < file.size; behind.passed(g.pos)) {
    const uint8_t introducer = file.ptr[g.pos++];
    if (introducer == ';') {
      if (g.json) {
        json().begin_object();
        json().field("offset", g.pos - 1);
        json().field_text("block", "trailer");
        json().end_object();
      }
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
  if (!bytes_equal(file, 0, "GIF", 3)) {
    out_text("Warning01: Does NOT appear to be in known GIF format!\r\n");
    return 0;
  }
  if (json_mode()) json().take("gif");
  const int images = gif_decode(file, fv);
  if (images == 0) out_text("Warning02: Does NOT appear to be in known GIF format!\r\n");
  return images;
}
