// Text from a file made fit for a JSON document: well-formed UTF-8 as it is,
// every other byte as U+FFFD; UTF-16LE decoded to UTF-8, a lone surrogate as
// U+FFFD. The writer does the escaping.
#pragma once

#include <string>
#include <string_view>

#include "kit/byteview.h"

// The bytes as well-formed UTF-8 into `out` (cleared first). A sequence is
// taken only when the Unicode standard calls it well-formed (no overlong
// form, no surrogate, nothing past U+10FFFF); each byte of anything else
// becomes one U+FFFD.
void utf8_clean(std::string_view bytes, std::string& out);
// True when the bytes are well-formed UTF-8 already.
bool utf8_well_formed(std::string_view bytes);
// Little-endian UTF-16 code units as UTF-8 into `out` (cleared first); an
// odd last byte is dropped.
void utf16le_to_utf8(ByteView bytes, std::string& out);
