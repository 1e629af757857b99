// The records of an address book, decoded before they are printed.
//
// Layout (little-endian): a marker byte 2, the 16-bit entry count, then the
// entries. An entry is a 16-bit header (bit 15: a group; bits 14-0: its item
// number, 1, 2, 3, ... in file order) and the 8-bit length of its first
// field; each field is its text and the length of the next field, 0 ending
// the entry; after a third field the next header follows at once. A group's
// name is followed by its member count, the 16-bit members and one more byte.
#pragma once

#include <cstdint>

#include "kit/byteview.h"

constexpr uint8_t kCisMarker = 2;
constexpr uint16_t kCisGroupBit = 0x8000;
constexpr uint16_t kCisItemMask = 0x7FFF;
constexpr int kCisMaxFields = 3;

// The file's head: the marker and the entry count.
struct CIS_HEADER {
  uint64_t offset = 0;
  uint8_t marker = 0;
  uint16_t count = 0;
};
CIS_HEADER decode_cis_header(ByteView file);
// The layout test: marker 2, a nonzero count, a first item numbered 1 whose
// first field is not empty.
bool is_address_book(ByteView file);

// One entry as it lies in the file.
struct CIS_ENTRY {
  uint64_t offset = 0;         // where its header lies
  uint16_t header = 0;         // bit 15: a group; bits 14-0: its item number
  uint8_t head_bytes[3] = {};  // the header's three bytes as they lie
  int field_count = 0;
  uint8_t lengths[kCisMaxFields] = {};
  ByteView fields[kCisMaxFields];
  uint64_t field_offsets[kCisMaxFields] = {};
  uint8_t members = 0;       // a group's member count (0: none given)
  ByteView member_list;      // its 16-bit member values
  bool head_inside = false;  // the header is in the file
  bool whole = false;        // and so is every field the entry declares

  int item() const { return header & kCisItemMask; }
  bool group() const { return (header & kCisGroupBit) != 0; }
};
// Decodes the entry at the reader's place over the file, its fields in file
// order, and moves the reader past it; an entry cut by the end of the file
// keeps what was read before the cut.
CIS_ENTRY decode_cis_entry(ByteReader& r);
