// The walk over the entries of an address book.
//
// Layout (little-endian): a marker byte 2, the 16-bit entry count, then the
// entries. An entry is a 16-bit header (bit 15: a group; bits 14-0: its item
// number, 1, 2, 3, ... in file order) and the 8-bit length of its first
// field; each field is its text and the length of the next field, 0 ending
// the entry; after a third field the next header follows at once. A group's
// name is followed by its member count, the 16-bit members and one more byte.
#include "viewers/other/addressbook/address_book.h"

#include <cstdio>

#include "kit/output.h"

namespace {

constexpr uint8_t kMarker = 2;
constexpr uint16_t kGroupBit = 0x8000;
constexpr uint16_t kItemMask = 0x7FFF;
constexpr int kMaxFields = 3;

struct EntryHead {
  uint16_t word = 0;
  uint8_t first_length = 0;
  int item() const { return word & kItemMask; }
  bool group() const { return (word & kGroupBit) != 0; }
};

bool is_address_book(ByteView v) {
  return v.has(0, 6) && u8(v, 0) == kMarker && le16(v, 1) != 0 && (le16(v, 3) & kItemMask) == 1 && u8(v, 5) != 0;
}

// The field's bytes, every one outside 0x20 to 0x7E shown as '.'.
void copy_field(ByteView text, TextBuf& field) {
  field.clear();
  for (uint64_t i = 0; i < text.size; ++i) {
    const uint8_t b = text.ptr[i];
    field.push(b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '.');
  }
}

void annotate(const char* text) {
  FixedText<64> note;
  note.assign(text);
  cis_append(note, CisKind::Annotation);
}

// Reads the fields of one entry into the line; false when the entry runs past
// the end of the file.
bool read_entry(ByteReader& r, const EntryHead& head) {
  CisTexts& t = cis_texts();
  uint8_t length = head.first_length;
  for (int field = 1; length != 0; ++field) {
    const ByteView text = r.bytes(length);
    if (r.failed()) return false;
    copy_field(text, t.gcCisField);
    if (field == 1)
      t.gcCisLine.assign(t.gcCisField.view());
    else
      cis_append(t.gcCisField, field == 2 ? CisKind::Second : CisKind::Third);
    if (field == kMaxFields) return true;
    length = r.u8();
    if (r.failed()) return false;
    if (length != 0 && head.group()) {
      char note[32];
      std::snprintf(note, sizeof note, "  {group:%d}", length);
      annotate(note);
      r.skip(2ull * length + 1);  // the members and the byte after them
      return !r.failed();
    }
  }
  return true;
}

void stop_past_end(int item) {
  out_line("File failed to do as expected ... Cnt=%d runs past the end of the file", item);
}

}  // namespace

int cis_view(FileView* fv) {
  if (fv == nullptr) return 1;
  if (fv->pszName == nullptr || fv->pData == nullptr || fv->dwLength == 0 || fv->dwSize == 0) return 1;
  const ByteView v = fv->bytes().sub(0, fv->dwLength);
  if (!is_address_book(v)) return 1;
  const int count = le16(v, 1);
  CisTexts& t = cis_texts();
  t.gcCisLine.clear();
  ByteReader r(v, 3);
  EntryHead head{r.le16(), r.u8()};
  int done = 0;
  while (done < count) {
    if (!read_entry(r, head)) {
      stop_past_end(head.item());
      return count - done;
    }
    if (gpWork->verbosity >= 9) {
      char note[48];
      std::snprintf(note, sizeof note, "  [Item %d of %d]", head.item(), count);
      annotate(note);
    }
    if (!t.gcCisLine.empty()) {
      out_text(t.gcCisLine.c_str());
      out_text("\r\n");
    }
    t.gcCisLine.clear();
    ++done;
    if (done == count) break;
    const uint64_t at = r.offset();
    const EntryHead next{r.le16(), r.u8()};
    if (r.failed()) {
      stop_past_end(head.item() + 1);
      return count - done;
    }
    if (next.item() != head.item() + 1) {
      out_line("File failed to do as expected ... Cnt=%d %02x %02x %02x", head.item() + 1, u8(v, at), u8(v, at + 1),
               u8(v, at + 2));
      return count - done;
    }
    head = next;
  }
  if (gpWork->verbosity >= 1) out_message("Successfully process %d entries in a CIS ADDRBOOK.DAT file ...\r\n", count);
  return count - done;
}
