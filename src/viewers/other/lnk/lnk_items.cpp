// The item list of a shell link: the items of the shell item id list, each
// led by its 16-bit size (which counts the size field itself), up to the
// size of 0 that ends the list.
#include "kit/output.h"
#include "viewers/other/lnk/lnk_parts.h"

namespace {

// The first item's size field, right after the list's own size at 76.
constexpr uint64_t kIdListAt = 76;
constexpr uint64_t kFirstItemAt = 78;

// The item size at `at`, cut to the bytes the file still holds; 0 when the
// size field itself is not in the file.
uint64_t item_length(ByteView file, uint64_t at) {
  if (!file.has(at, 2)) return 0;
  const uint64_t length = le16(file, at);
  const uint64_t left = file.size - at;
  return length < left ? length : left;
}

}  // namespace

bool lnk_item_walk(ByteView file, uint64_t* stop) {
  // Without the id list the location block follows the header at once.
  if ((le32(file, kLinkFlagsAt) & kHasIdList) == 0) {
    *stop = kIdListAt - 2;
    return true;
  }
  uint64_t at = kFirstItemAt;
  uint64_t length = item_length(file, at);
  // Every step moves on by a length of at least 1, so the walk ends.
  while (length != 0) {
    if (at >= file.size) return false;
    print_hex_text(file, at, length, false);
    out_message(" = %d???\r\n", static_cast<int>(length));
    at += length;
    length = item_length(file, at);
    if (length == 0) break;
    if (at < file.size) out_message("Next lenght %d ...\r\n", static_cast<int>(length));
  }
  *stop = at;
  return true;
}
