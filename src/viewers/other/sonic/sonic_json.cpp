// The JSON account of a DVD project's source list: the header, then every
// entry the check read, in file order, with what its path names here.
#include "kit/json.h"
#include "viewers/other/sonic/sonic_parts.h"

namespace {

void write_lookup(JsonOut& j, const SonicLookup& l) {
  j.key("lookup");
  if (!l.found) {
    j.null();
    return;
  }
  j.begin_object();
  j.field_text("type", l.is_dir ? "directory" : "file");
  if (!l.is_dir) j.field("size", l.size);
  j.field("write_time", l.write_time);
  j.end_object();
}

}  // namespace

void sonic_json(const SONIC_HEADER& header, const SonicListed* entries, size_t count, bool whole) {
  JsonOut& j = json();
  j.key("header");
  j.begin_object();
  j.field("offset", header.offset);
  j.field("signature", header.signature);
  j.field("signature_good", header.signature == kSonicSignature);
  j.field("count", header.count);
  j.end_object();
  j.key("entries");
  j.begin_array();
  for (size_t i = 0; i < count; ++i) {
    const SONIC_ENTRY& e = entries[i].entry;
    j.begin_object();
    j.field("offset", e.offset);
    j.field("path_length", e.path_length);
    j.field_text("path", e.path);
    j.field("text_length", e.text_length);
    j.field_text("text", e.text);
    if (whole) write_lookup(j, entries[i].lookup);
    j.end_object();
  }
  j.end_array();
  j.field("listed", whole);
}
