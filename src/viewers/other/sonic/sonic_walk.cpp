// The walk over a project's entries. Every length is read only after the
// test that its 4 bytes are in the file, and every text only after the test
// that it ends inside the file, so a list that runs past the end fails with
// its message instead of reading beyond it.
#include "kit/output.h"
#include "viewers/other/sonic/sonic_parts.h"

uint32_t giSonicPathWidth = 0;
uint32_t giSonicTextWidth = 0;

namespace {

// One length and its text at `at`: the zero-length and the beyond-the-end
// tests, then every byte printable. `next` becomes the offset after the text.
bool take_text(ByteView file, uint64_t at, ByteView* text, uint64_t* next, uint32_t* width) {
  const uint32_t length = le32(file, at);
  if (length == 0) {
    out_message("ERROR: Length at offset %u in file is ZERO!\r\n", static_cast<unsigned>(at));
    return false;
  }
  const uint64_t start = at + 4;
  if (!file.has(start, length)) {
    out_message("ERROR: At offset %u gives length %u, beyond end of file!\r\n", static_cast<unsigned>(start), length);
    return false;
  }
  const ByteView bytes = file.sub(start, length);
  for (uint64_t i = 0; i < bytes.size; ++i) {
    const uint8_t c = bytes.ptr[i];
    if (c < 0x20 || c > 0x7E) {
      out_message("ERROR: At offset %u gives non significant char %02x!\r\n", static_cast<unsigned>(start), c);
      return false;
    }
  }
  if (length > *width) *width = length;
  *text = bytes;
  *next = start + length;
  return true;
}

bool length_fits(ByteView file, uint64_t at) {
  if (file.has(at, 4)) return true;
  out_message("ERROR: At offset %u is beyond end of file!\r\n", static_cast<unsigned>(at));
  return false;
}

}  // namespace

bool sonic_size_tests(ByteView file) {
  if (file.size < kSonicHeader) {
    out_message("ERROR: At beginning, and insufficient size %u for even HEADER block (%u)!\r\n",
                static_cast<unsigned>(file.size), static_cast<unsigned>(kSonicHeader));
    return false;
  }
  if (file.size < kSonicFirstBlock) {
    out_message("ERROR: At offset %u with insufficient size %u for first block!\r\n",
                static_cast<unsigned>(kSonicFirstBlock), static_cast<unsigned>(file.size));
    return false;
  }
  return true;
}

bool sonic_walk(ByteView file, void (*on_entry)(const SonicEntry&, void*), void* ctx) {
  const uint32_t count = le32(file, kSonicCountAt);
  uint64_t at = kSonicHeader;
  // Every entry takes at least 10 bytes of the file, so the walk ends at the
  // end of the file whatever the count says.
  for (uint32_t n = 0; n < count; ++n) {
    SonicEntry e;
    if (!length_fits(file, at) || !take_text(file, at, &e.path, &at, &giSonicPathWidth)) return false;
    if (!length_fits(file, at) || !take_text(file, at, &e.text, &at, &giSonicTextWidth)) return false;
    if (on_entry != nullptr) on_entry(e, ctx);
  }
  return true;
}

int sonic_check(ByteView file) {
  if (!sonic_size_tests(file)) return 0;
  const uint32_t signature = le32(file, 0);
  const uint32_t count = le32(file, kSonicCountAt);
  if (signature == kSonicSignature)
    out_message("Signature (0xbb00bb00) looks good, with %u entries...\r\n", count);
  else
    out_message("WARNING: Signature %08x NOT 0xbb00bb00, with %u entries...\r\n", signature, count);
  return sonic_walk(file, nullptr, nullptr) ? 1 : 0;
}
