// The string tables of the resource section (option R): every block of 16
// strings decoded, each non-empty one with its ID; printed on a line each, its
// first 64 characters shown byte by byte. A block is read only as far as its
// data entry's Size.
#include <cstdio>

#include "kit/output.h"
#include "viewers/executable/resources.h"

namespace {

constexpr uint32_t kStringsPerBlock = 16;
constexpr uint64_t kShownChars = ResourceString::kShown;

// One block at file offset `at`; false when a string runs past the end of
// the block's data.
bool walk_string_block(ByteView block, uint64_t at, uint32_t first_id, ResourceStringSink& sink) {
  ByteReader r(block);
  for (uint32_t i = 0; i < kStringsPerBlock; ++i) {
    ResourceString s;
    s.offset = at + r.offset();
    s.ID = first_id + i;
    s.Length = r.le16();
    ByteView units = r.bytes(2ull * s.Length);
    if (r.failed()) {
      char text[80];
      std::snprintf(text, sizeof text, "WARNING: String %u runs past the end of its block!", s.ID);
      sink.warning(s.offset, text);
      return false;
    }
    if (s.Length == 0 || units.ptr == nullptr) continue;
    s.units = units;
    // The units are all there (the reader took 2 * Length bytes), and the low
    // byte of a little-endian unit is its first.
    s.low_count = s.Length < kShownChars ? s.Length : kShownChars;
    for (size_t k = 0; k < s.low_count; ++k) s.low[k] = static_cast<char>(units.ptr[2 * k]);
    sink.string(s);
  }
  return true;
}

// Control characters as their escapes, other unprintable bytes as '.'.
void print_string_chars(const ResourceString& s) {
  char line[kShownChars * 2 + 1];
  size_t n = 0;
  for (size_t i = 0; i < s.low_count; ++i) {
    auto c = static_cast<unsigned char>(s.low[i]);
    if (c == '\t' || c == '\n' || c == '\r') {
      line[n++] = '\\';
      line[n++] = c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
    } else {
      line[n++] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';  // isprint of the C locale
    }
  }
  line[n] = '\0';
  out_text(line);
}

class StringPrinter : public ResourceStringSink {
 public:
  void warning(uint64_t /*offset*/, const char* text) override { out_message("%s\n", text); }
  void string(const ResourceString& s) override {
    out_message("%-5u: ", s.ID);
    print_string_chars(s);
    out_text("\n");
  }
};

}  // namespace

void walk_string_tables(const ResourceTree& tree, ResourceStringSink& sink) {
  for (uint32_t k = 0; k < tree.strings.count; ++k) {
    uint32_t id = 0;
    ByteView block;
    uint64_t at = 0;
    if (!resource_list_data(tree, tree.strings, k, &id, &block, &at)) return;
    walk_string_block(block, at, (id - 1) * kStringsPerBlock, sink);
  }
}

void print_string_tables(const ResourceTree& tree) {
  StringPrinter printer;
  walk_string_tables(tree, printer);
}
