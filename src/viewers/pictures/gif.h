// The GIF viewer: the dispatcher's entry for -gif and the decoder of a whole
// GIF87a or GIF89a file.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/work.h"

// Walks and decodes the file; the number of images decoded, or 0 (with the
// "Warning01" or "Warning02" line) when it is not a GIF file that walks.
int gif_view(FileView* fv);
// The block walk of the file's bytes: the number of images, 0 on a failure.
// `input`, when given, is the open file, which no bitmap may replace.
int gif_decode(ByteView file, const FileView* input = nullptr);
