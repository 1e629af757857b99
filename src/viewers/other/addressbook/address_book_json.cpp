// The JSON account of an address book: its head, then every entry the walk
// read in file order, with its fields as they lie in the file and the line
// the text prints for it.
#include "kit/json.h"
#include "viewers/other/addressbook/address_book.h"
#include "viewers/other/addressbook/cis_entry.h"

void cis_json_header(const CIS_HEADER& h) {
  JsonOut& j = json();
  j.key("header");
  j.begin_object();
  j.field("offset", h.offset);
  j.field("marker", h.marker);
  j.field("count", h.count);
  j.end_object();
}

void cis_json_entry(const CIS_ENTRY& e, std::string_view line) {
  JsonOut& j = json();
  j.begin_object();
  j.field("offset", e.offset);
  j.field("item", e.item());
  j.field("group", e.group());
  j.key("fields");
  j.begin_array();
  for (int k = 0; k < e.field_count; ++k) {
    j.begin_object();
    j.field("offset", e.field_offsets[k]);
    j.field("length", e.lengths[k]);
    j.field_text("text", e.fields[k]);
    j.end_object();
  }
  j.end_array();
  if (e.members != 0) {
    j.key("members");
    j.begin_array();
    for (uint64_t i = 0; i + 1 < e.member_list.size; i += 2) j.value(le16(e.member_list, i));
    j.end_array();
  }
  j.field_text("line", line);
  j.end_object();
}
