// The walk over a project's entries. Every length is read only after the
// test that its 4 bytes are in the file, and every text only after the test
// that it ends inside the file, so a list that runs past the end fails with
// its message instead of reading beyond it.
#include <cstdarg>
#include <cstdio>

#include "kit/json.h"
#include "kit/output.h"
#include "kit/record.h"
#include "viewers/other/sonic/sonic_parts.h"

SonicRun& sonic_run() {
  static SonicRun g_run;
  return g_run;
}

namespace {

// A failed test (or the warning of another signature): its line, and in the
// JSON form its diagnostic where the walk found it.
__attribute__((format(printf, 2, 3))) void sonic_error(uint64_t at, const char* fmt, ...) {
  char text[160];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  out_line("%s", text);
  if (json_mode()) json().diagnostic(at, text);
}

// One length and its text, read from the entry's reader: the zero-length and
// the beyond-the-end tests, then every byte printable.
bool take_text(ByteReader& r, uint64_t entry, uint32_t* length, ByteView* text, uint32_t* width) {
  const uint64_t at = entry + r.offset();
  *length = r.le32();
  if (*length == 0) {
    sonic_error(at, "ERROR: Length at offset %u in file is ZERO!", static_cast<unsigned>(at));
    return false;
  }
  const uint64_t start = at + 4;
  const ByteView bytes = r.bytes(*length);
  if (r.failed()) {
    sonic_error(start, "ERROR: At offset %u gives length %u, beyond end of file!", static_cast<unsigned>(start),
                *length);
    return false;
  }
  for (uint64_t i = 0; i < bytes.size; ++i) {
    const uint8_t c = bytes.ptr[i];
    if (c < 0x20 || c > 0x7E) {
      sonic_error(start, "ERROR: At offset %u gives non significant char %02x!", static_cast<unsigned>(start), c);
      return false;
    }
  }
  if (*length > *width) *width = *length;
  *text = bytes;
  return true;
}

// The next length's four bytes are in the file.
bool length_fits(const ByteReader& r, uint64_t entry) {
  if (r.remaining() >= 4) return true;
  const uint64_t at = entry + r.offset();
  sonic_error(at, "ERROR: At offset %u is beyond end of file!", static_cast<unsigned>(at));
  return false;
}

// Decodes the entry at `at` in file order, each length tested before its text
// is read; false at the first test that fails (with its message).
bool decode_sonic_entry(ByteView file, uint64_t at, SONIC_ENTRY* e) {
  SonicRun& run = sonic_run();
  e->offset = at;
  ByteReader r(file.from(at));
  if (!length_fits(r, at) || !take_text(r, at, &e->path_length, &e->path, &run.giSonicPathWidth)) return false;
  if (!length_fits(r, at) || !take_text(r, at, &e->text_length, &e->text, &run.giSonicTextWidth)) return false;
  return true;
}

}  // namespace

bool sonic_size_tests(ByteView file) {
  if (file.size < kSonicHeader) {
    sonic_error(0, "ERROR: At beginning, and insufficient size %u for even HEADER block (%u)!",
                static_cast<unsigned>(file.size), static_cast<unsigned>(kSonicHeader));
    return false;
  }
  if (file.size < kSonicFirstBlock) {
    sonic_error(kSonicHeader, "ERROR: At offset %u with insufficient size %u for first block!",
                static_cast<unsigned>(kSonicFirstBlock), static_cast<unsigned>(file.size));
    return false;
  }
  return true;
}

SONIC_HEADER decode_sonic_header(ByteView file) {
  SONIC_HEADER h;
  ByteReader r(record_bytes(file, 0, SONIC_HEADER::kSize));
  h.signature = r.le32();
  r.skip(kSonicCountAt - 4);  // not read
  h.count = r.le32();
  return h;
}

bool sonic_walk(ByteView file, void (*on_entry)(const SONIC_ENTRY&, void*), void* ctx) {
  const uint32_t count = decode_sonic_header(file).count;
  uint64_t at = kSonicHeader;
  // Every entry takes at least 10 bytes of the file, so the walk ends at the
  // end of the file whatever the count says.
  for (uint32_t n = 0; n < count; ++n) {
    SONIC_ENTRY e;
    if (!decode_sonic_entry(file, at, &e)) return false;
    at = e.text_offset() + e.text_length;
    if (on_entry != nullptr) on_entry(e, ctx);
  }
  return true;
}

int sonic_check(ByteView file, void (*on_entry)(const SONIC_ENTRY&, void*), void* ctx) {
  if (!sonic_size_tests(file)) return 0;
  const SONIC_HEADER h = decode_sonic_header(file);
  if (h.signature == kSonicSignature)
    out_message("Signature (0xbb00bb00) looks good, with %u entries...\r\n", h.count);
  else
    sonic_error(0, "WARNING: Signature %08x NOT 0xbb00bb00, with %u entries...", h.signature, h.count);
  return sonic_walk(file, on_entry, ctx) ? 1 : 0;
}
