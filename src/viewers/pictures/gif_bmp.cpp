// The 8-bit bitmap written for each image: its name, the two headers, the
// colour table (the image's own with its size, or a full table of 256) and
// the bottom-up rows.
#include <cstdio>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/pictures/bmp_writer.h"
#include "viewers/pictures/gif_image.h"
#include "viewers/pictures/pictures_json.h"

namespace {

constexpr uint32_t kFullTable = 256;

// "TEMP0001.bmp" without a name; the name for image 1, "name.[2]" after it.
void output_name(int number, char* out, size_t size) {
  const char* name = gpWork->gcGifOutName;
  if (name[0] == '\0')
    std::snprintf(out, size, "TEMP%04d.bmp", number);
  else if (number == 1)
    std::snprintf(out, size, "%s", name);
  else
    std::snprintf(out, size, "%s.[%d]", name, number);
}

void put_entry(uint8_t* p, uint32_t entry) {
  p[0] = colour_blue(entry);
  p[1] = colour_green(entry);
  p[2] = colour_red(entry);
  p[3] = 0;
}

}  // namespace

void gif_write_bitmap(const GifImage& im, const FileView* input) {
  // The colour table: the one the image's indexes refer to, with its own
  // size, or (after '+', or when the file has none) all 256 entries of the
  // work record's table with the image's table over its first entries.
  const bool own_size = gpWork->gbGifUsePalette && im.table != nullptr;
  const uint32_t colours = own_size ? static_cast<uint32_t>(im.table->count) : kFullTable;
  uint8_t palette[4 * kFullTable];
  for (uint32_t i = 0; i < colours; ++i) put_entry(palette + size_t{4} * i, gpWork->gdwColourTable[i]);
  if (im.table != nullptr)
    for (int i = 0; i < im.table->count && static_cast<uint32_t>(i) < colours; ++i)
      put_entry(palette + size_t{4} * i,
                im.table->blue[i] | (uint32_t{im.table->green[i]} << 8) | (uint32_t{im.table->red[i]} << 16));
  const uint32_t offset = kBitmapHeadersSize + 4 * colours;
  const uint64_t image_size = im.stride * im.height;  // at most the row buffer's limit
  const uint32_t file_size = static_cast<uint32_t>(offset + image_size);

  uint8_t headers[kBitmapHeadersSize];
  encode_bitmap_file_header(headers, file_size, offset);
  BitmapInfoHeader h{};
  h.biSize = kBitmapInfoHeaderSize;
  h.biWidth = static_cast<int32_t>(im.width);
  h.biHeight = static_cast<int32_t>(im.height);
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biSizeImage = static_cast<uint32_t>(image_size);
  h.biClrUsed = own_size ? colours : 0;
  encode_bitmap_info_header(headers + kBitmapFileHeaderSize, h);

  char name[kNameField + 32];
  output_name(im.number, name, sizeof name);
  DerivedFile out;
  if (!out.open(name, input)) return;  // a refusal has said why; a file that cannot be made says nothing
  if (out.write(headers, sizeof headers) && out.write(palette, size_t{4} * colours) &&
      out.write(im.bitmap.get(), image_size) && out.commit()) {
    out_message("Have written BMP to [%s] of %u bytes.\r\n", name, file_size);
    if (json_mode()) json_bitmap_written(name);
  }
}
