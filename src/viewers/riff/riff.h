// The RIFF viewers: -avi prints the chunk tree of an AVI file, -wav the
// format, chunks and samples of a WAVE file.
#pragma once

#include "kit/work.h"

// 1 when the file was printed as an AVI file, 0 when it is not one.
int avi_view(FileView* fv);
// 1 when the file was taken as a WAVE file, 0 when it falls back to the dump.
int wav_view(FileView* fv);
