// The image dump: the entry that the dispatcher calls for -obj, -exe, -dll and
// -lib, and the kind recognition that the import trail calls for each DLL.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/work.h"
#include "viewers/executable/image_util.h"

// 1 when the file was recognised as an image, object, ROM image, debug file or
// archive (even when nothing but the options line was printed), else 0.
int image_dump(FileView* fv);
// Recognises the kind of the image's file and runs its dump; the same result
// as image_dump. Prints no options line. The debug records of the context
// start empty.
int image_dump_kind(ImageContext& image);

// Where the walk over the members of an archive library begins; it is handed
// the whole mapped archive.
void image_archive_hook(ByteView archive);
// The object dump of one COFF object: an object file, or the data of an
// archive member, whose tables are bounded by that member.
void image_object_dump(ByteView object);
