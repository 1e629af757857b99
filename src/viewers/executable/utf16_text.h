// UTF-16 text of the file (resource names) turned into the system's text,
// which is UTF-8 here: an unpaired surrogate becomes '?', and a cut to a
// buffer never splits a character.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/byteview.h"

// Converts `units` little-endian UTF-16 units at the start of `text` (fewer
// when the view ends first) into `out`, at most size - 1 bytes and a NUL;
// returns the bytes written.
size_t utf16_to_text(ByteView text, uint64_t units, char* out, size_t size);
