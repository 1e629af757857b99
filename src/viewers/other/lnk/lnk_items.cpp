// The item list of a shell link: the items of the shell item id list, each
// led by its 16-bit size (which counts the size field itself), up to the
// size of 0 that ends the list; the walk hands each item on as it goes.
#include "kit/output.h"
#include "viewers/other/lnk/lnk_parts.h"

namespace {

// The first item's size field, right after the list's own size at 76.
constexpr uint64_t kIdListAt = 76;
constexpr uint64_t kFirstItemAt = 78;

// The item at `at`: its size, cut to the bytes the file still holds; a
// length of 0 when the size field itself is not in the file.
ItemID item_at(ByteView file, uint64_t at) {
  ItemID item;
  item.offset = at;
  if (!file.has(at, 2)) return item;
  item.ItemIDSize = le16(file, at);
  const uint64_t left = file.size - at;
  item.length = item.ItemIDSize < left ? item.ItemIDSize : left;
  return item;
}

}  // namespace

bool lnk_walk_items(ByteView file, uint32_t flags, uint64_t* stop, const ItemSink& on_item) {
  // Without the id list the location block follows the header at once.
  if ((flags & kHasIdList) == 0) {
    *stop = kIdListAt - 2;
    return true;
  }
  ItemID item = item_at(file, kFirstItemAt);
  // Every step moves on by a length of at least 1, so the walk ends.
  while (item.length != 0) {
    if (item.offset >= file.size) return false;
    on_item(item);
    item = item_at(file, item.offset + item.length);
  }
  *stop = item.offset;
  return true;
}

bool lnk_item_walk(ByteView file, uint32_t flags, uint64_t* stop) {
  bool first = true;
  return lnk_walk_items(file, flags, stop, [&](const ItemID& item) {
    if (!first) out_message("Next lenght %d ...\r\n", static_cast<int>(item.length));
    first = false;
    print_hex_text(file, item.offset, item.length, false);
    out_message(" = %d???\r\n", static_cast<int>(item.length));
  });
}
