// The image dump: the entry that the dispatcher calls for -obj, -exe, -dll and
// -lib, and the kind recognition that the import trail calls for each DLL.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/work.h"

// 1 when the file was recognised as an image, object, ROM image, debug file or
// archive (even when nothing but the options line was printed), else 0.
int image_dump(FileView* fv);
// Recognises the kind of the file at `base` (bounds already set) and runs its
// dump; the same result as image_dump. Prints no options line.
int image_dump_kind(const uint8_t* base, const char* name);

// Debug records found in the debug directory of the file being dumped;
// cleared whenever the kind recognition starts on a file.
extern const uint8_t* gpCoffDebugInfo;
extern const uint8_t* gpCodeViewInfo;
extern const uint8_t* gpMiscDebugInfo;

// Where the walk over the members of an archive library begins; it is handed
// the whole mapped archive.
void image_archive_hook(const uint8_t* base);
// The object dump of one COFF object: an object file, or the data of an
// archive member, whose tables are bounded by that member.
void image_object_dump(ByteView object);
