// The string tables of the resource section (option R): every block of 16
// strings, each non-empty one on a line with its ID, its first 64 characters
// shown byte by byte. A block is read only as far as its data entry's Size.

#include "kit/output.h"
#include "viewers/executable/resources.h"

namespace {

constexpr uint32_t kStringsPerBlock = 16;
constexpr uint64_t kShownChars = 64;

// The low byte of each of the first 64 units: control characters as their
// escapes, other unprintable bytes as '.'.
void print_string_chars(ByteView units, uint64_t count) {
  char line[kShownChars * 2 + 1];
  size_t n = 0;
  for (uint64_t i = 0; i < count && i < kShownChars; ++i) {
    auto c = static_cast<unsigned char>(le16(units, 2 * i) & 0xFF);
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

// One block; false when a string runs past the end of the block's data.
bool print_string_block(ByteView block, uint32_t first_id) {
  ByteReader r(block);
  for (uint32_t i = 0; i < kStringsPerBlock; ++i) {
    uint16_t length = r.le16();
    ByteView units = r.bytes(2ull * length);
    if (r.failed()) {
      out_message("WARNING: String %u runs past the end of its block!\n", first_id + i);
      return false;
    }
    if (length == 0) continue;
    out_message("%-5u: ", first_id + i);
    print_string_chars(units, length);
    out_text("\n");
  }
  return true;
}

}  // namespace

void print_string_tables(const ResourceTree& tree) {
  for (uint32_t k = 0; k < tree.strings.count; ++k) {
    uint32_t id = 0;
    ByteView block;
    if (!resource_list_data(tree, tree.strings, k, &id, &block)) return;
    print_string_block(block, (id - 1) * kStringsPerBlock);
  }
}
