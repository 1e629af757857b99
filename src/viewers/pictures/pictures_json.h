// The JSON form of the picture viewers (and of the DIB blocks that the AVI
// video format shares): each viewer writes its decoded records under their
// published names, with the palette and the name of a bitmap written, never
// the pixel rows.
#pragma once

#include <cstdint>

#include "viewers/pictures/dib.h"

// The BITMAPINFOHEADER object.
void json_bitmap_info_header(const BitmapInfoHeader& h);
// The colour table that follows it ("colour_table": offset, count, the
// entries as [red, green, blue] or the three masks), or nothing when the
// header implies none.
void json_dib_colour_table(const DibColourTable& t);
// "bitmap_written": the name of a bitmap a converter wrote.
void json_bitmap_written(const char* name);
