// The decoders of an address book's records: the head of the file and one
// entry, each field read in file order.
#include "viewers/other/addressbook/cis_entry.h"

CIS_HEADER decode_cis_header(ByteView file) {
  CIS_HEADER h;
  ByteReader r(file);
  h.marker = r.u8();
  h.count = r.le16();
  return h;
}

bool is_address_book(ByteView v) {
  return v.has(0, 6) && u8(v, 0) == kCisMarker && le16(v, 1) != 0 && (le16(v, 3) & kCisItemMask) == 1 && u8(v, 5) != 0;
}

CIS_ENTRY decode_cis_entry(ByteReader& r) {
  CIS_ENTRY e;
  e.offset = r.offset();
  const ByteView head = r.bytes(3);
  if (r.failed()) return e;
  e.head_inside = true;
  for (int i = 0; i < 3; ++i) e.head_bytes[i] = head.ptr[i];
  e.header = le16(head, 0);
  uint8_t length = head.ptr[2];
  while (length != 0) {
    const int k = e.field_count;
    e.lengths[k] = length;
    e.field_offsets[k] = r.offset();
    e.fields[k] = r.bytes(length);
    if (r.failed()) return e;
    e.field_count = k + 1;
    if (e.field_count == kCisMaxFields) break;
    length = r.u8();
    if (r.failed()) return e;
    if (length != 0 && e.group()) {
      e.members = length;
      e.member_list = r.bytes(2ull * length);
      r.skip(1);  // the byte after the members
      if (r.failed()) return e;
      break;
    }
  }
  e.whole = true;
  return e;
}
