// The JSON form of the picture viewers: each viewer writes its decoded
// records under their published names, with the palette and the name of a
// bitmap written, never the pixel rows. The DIB blocks' own JSON (shared with
// the AVI video format) is declared in dib.h.
#pragma once

#include <cstdint>

#include "viewers/pictures/dib.h"

// "bitmap_written": the name of a bitmap a converter wrote.
void json_bitmap_written(const char* name);
// The diagnostic of a bitmap that could not be written.
void json_failed_write(const char* name);

// The PPM header (ppm.cpp); the document is the viewer's from here on.
struct PpmHeader;
void ppm_json_header(const PpmHeader& h);

// The SGI header (sgi_reader.cpp); the document is the viewer's from here on.
struct SgiHeader;
void sgi_json_header(const SgiHeader& h);

// The GIF walk's pieces (gif_json.cpp).
struct GifFile;
struct GifColourTable;
struct GifExtension;
struct GifImageDescriptor;
// The header, the logical screen descriptor and the global colour table.
void gif_json_screen(const GifFile& g);
// A colour table under `key`: offset, count and the [red, green, blue] entries.
void gif_json_colour_table(const char* key, const GifColourTable& t);
// An extension block (its introducer at `introducer`) with its sub-blocks.
void gif_json_extension(ByteView file, uint64_t introducer, const GifExtension& e);
// The members of an image block up to its data: the descriptor.
void gif_json_image_descriptor(const GifImageDescriptor& d);

// The bitmap dump's headers and the layout of its rows (bmp_view).
struct BitmapFileHeader;
void bmp_json(const BitmapFileHeader& fh, const BitmapInfoHeader& ih, const DibColourTable& colours);
struct PixelLayout;
// The rows from `bits_at`: their layout and the bytes of them the file holds.
void bmp_json_rows(const PixelLayout& l, uint64_t bits_at, uint64_t present);
