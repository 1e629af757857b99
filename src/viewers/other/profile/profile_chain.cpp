// The lead chain of an editor profile: from offset 0, a length word and that
// many bytes, again and again, up to a length of 0 or a block that would reach
// the end of the file. Every block moves the walk on by at least 3 bytes.
#include <cinttypes>

#include "kit/output.h"
#include "kit/page_release.h"
#include "viewers/other/profile/profile_parts.h"

bool lead_block(ByteView file, uint64_t* at, LeadBlock* block, bool* inside) {
  *inside = false;
  ByteReader r(file.from(*at));
  const uint16_t length = r.le16();
  if (r.failed()) return false;
  if (length == 0) {
    *inside = true;
    return false;
  }
  block->offset = *at;
  block->length = length;
  if (block->next() >= file.size) return false;
  *at = block->next();
  return true;
}

LeadChain profile_lead_chain(ByteView file, bool print) {
  LeadChain chain;
  uint64_t at = 0;
  LeadBlock block;
  ReleaseBehind behind(file);
  while (lead_block(file, &at, &block, &chain.inside)) {
    ++chain.sets;
    if (print)
      out_message("Lead word %" PRIu64 " has value of %u (%#x). (Offset %#" PRIx64 " [%" PRIu64 "])\r\n", chain.sets,
                  unsigned{block.length}, unsigned{block.length}, block.next(), block.next());
    behind.passed(at);
  }
  chain.end = at;
  return chain;
}
