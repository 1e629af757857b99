// The sets of items of an editor profile: each lead block holds item texts of
// printable bytes, each ended by a byte 0xFF. Only the first length − 2 bytes
// of a block are looked at, and any other byte ends the set early. Items are
// gathered into lines that are printed once they pass 72 characters.
#include <cinttypes>
#include <string>

#include "kit/output.h"
#include "kit/page_release.h"
#include "viewers/other/profile/profile_parts.h"

namespace {

constexpr size_t kLineWidth = 72;
constexpr uint8_t kItemEnd = 0xFF;

struct SetLines {
  uint64_t number;
  bool announced = false;
  std::string& line;

  void print() {
    if (!announced) out_message("\r\nProcessing set %" PRIu64 ".\r\n", number);
    announced = true;
    line += "\r\n";
    out_text(line.c_str());
    line.clear();
  }
};

// Lists the items of one set; returns how many there were.
uint32_t list_set(ByteView file, const LeadBlock& block, uint64_t number, std::string& line) {
  SetLines lines{number, false, line};
  line.clear();
  const std::vector<SetItem> items = decode_set(file, block);
  for (const SetItem& item : items) {
    line.append(reinterpret_cast<const char*>(item.text.ptr), item.text.size);
    line += ' ';
    if (line.size() > kLineWidth) lines.print();
  }
  if (!line.empty()) lines.print();
  const auto count = static_cast<uint32_t>(items.size());
  if (count != 0) out_message("Processed set %" PRIu64 " with %u items.\r\n", number, count);
  return count;
}

}  // namespace

std::vector<SetItem> decode_set(ByteView file, const LeadBlock& block) {
  const uint64_t looked_at = block.length < 2 ? 0 : block.length - 2;
  const ByteView data = file.sub(block.data(), looked_at);
  std::vector<SetItem> items;
  uint64_t item = 0;  // where the item at hand began
  for (uint64_t i = 0; i < data.size; ++i) {
    const uint8_t c = data.ptr[i];
    if (c == kItemEnd) {
      items.push_back(SetItem{block.data() + item, data.sub(item, i - item)});
      item = i + 1;
    } else if (c < 0x20 || c > 0x7E) {
      break;
    }
  }
  return items;
}

uint64_t profile_list_sets(ByteView file) {
  std::string line;
  line.reserve(2 * kLineWidth);
  uint64_t sets = 0, total = 0;
  uint64_t at = 0;
  LeadBlock block;
  bool inside = false;
  ReleaseBehind behind(file);
  while (lead_block(file, &at, &block, &inside)) {
    total += list_set(file, block, ++sets, line);
    behind.passed(at);
  }
  if (total != 0) out_message("\r\nCompleted %" PRIu64 " sets with a total of %" PRIu64 " items.\r\n", sets, total);
  return total;
}

uint64_t profile_count_set_items(ByteView file) {
  uint64_t total = 0;
  uint64_t at = 0;
  LeadBlock block;
  bool inside = false;
  ReleaseBehind behind(file);
  while (lead_block(file, &at, &block, &inside)) {
    total += decode_set(file, block).size();
    behind.passed(at);
  }
  return total;
}
