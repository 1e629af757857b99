// The JSON account of an editor profile: the lead blocks in chain order, each
// with the items of its set, then the brace items in file order.
#include "kit/json.h"
#include "kit/page_release.h"
#include "viewers/other/profile/profile_parts.h"

namespace {

// Items come from decode_set, which leaves out the block's last two bytes: a length of 10 gives 8
// bytes, from offset + 2. A text with no 0xFF among them gets no entry, so the array can be empty.
void write_set(JsonOut& j, ByteView file, const LeadBlock& block) {
  j.begin_object();
  j.field("offset", block.offset);
  j.field("length", block.length);
  j.key("items");
  j.begin_array();
  for (const SetItem& item : decode_set(file, block)) {
    j.begin_object();
    j.field("offset", item.offset);
    j.field_text("text", item.text);
    j.end_object();
  }
  j.end_array();
  j.end_object();
}

void write_brace(JsonOut& j, const BraceItem& item) {
  j.begin_object();
  j.field("offset", item.offset);
  j.field("begin_length", item.begin_length);
  j.field_text("Begin", item.begin);
  // A cut-off item leaves these keys out, which tells it from one whose values are 0.
  if (item.end_inside) {
    j.field("end_length", item.end_length);
    j.field_text("End", item.end);
    j.field("Type", item.type);
    j.field("value", item.value);
  }
  j.end_object();
}

}  // namespace

void profile_json(ByteView file, const LeadChain& chain, uint64_t area) {
  JsonOut& j = json();
  j.key("lead_blocks");
  j.begin_array();
  // The chain holds only totals and its end, so the blocks are walked again from offset 0.
  uint64_t at = 0;
  LeadBlock block;
  bool inside = false;
  while (lead_block(file, &at, &block, &inside)) write_set(j, file, block);
  j.end_array();
  j.field("chain_end", chain.end);
  j.field("brace_area", area);
  j.key("brace_items");
  j.begin_array();
  BraceItem item;
  for (uint64_t b = profile_first_brace(file, area); decode_brace_item(file, b, &item); b = item.next()) {
    write_brace(j, item);
    // Leaves before the loop calls next(), which needs the End length: a whole item at 100 with
    // lengths 5 and 3 leads to 116.
    if (!item.end_inside) break;
  }
  j.end_array();
}
