// The walk over the entries of an address book: each entry is decoded, its
// item number checked against the one before it, then printed as one line.
#include "viewers/other/addressbook/address_book.h"

#include <cstdio>

#include "kit/output.h"
#include "viewers/other/addressbook/cis_entry.h"

namespace {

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

void stop_past_end(int item) {
  out_line("File failed to do as expected ... Cnt=%d runs past the end of the file", item);
}

}  // namespace

void cis_entry_line(const CIS_ENTRY& e, int count) {
  CisRun& t = cis_run();
  t.gcCisLine.clear();
  for (int k = 0; k < e.field_count; ++k) {
    copy_field(e.fields[k], t.gcCisField);
    if (k == 0)
      t.gcCisLine.assign(t.gcCisField.view());
    else
      cis_append(t.gcCisField, k == 1 ? CisKind::Second : CisKind::Third);
  }
  if (e.members != 0) {
    char note[32];
    std::snprintf(note, sizeof note, "  {group:%d}", e.members);
    annotate(note);
  }
  if (gpWork->verbosity >= 9) {
    char note[48];
    std::snprintf(note, sizeof note, "  [Item %d of %d]", e.item(), count);
    annotate(note);
  }
}

int cis_view(FileView* fv) {
  if (fv == nullptr) return 1;
  if (fv->pszName == nullptr || fv->pData == nullptr || fv->dwLength == 0 || fv->dwSize == 0) return 1;
  const ByteView v = fv->bytes().sub(0, fv->dwLength);
  if (!is_address_book(v)) return 1;
  const int count = decode_cis_header(v).count;
  CisRun& t = cis_run();
  ByteReader r(v, 3);
  int done = 0;
  int expected = 1;
  while (done < count) {
    const CIS_ENTRY e = decode_cis_entry(r);
    if (!e.head_inside) {
      stop_past_end(expected);
      return count - done;
    }
    if (e.item() != expected) {
      out_line("File failed to do as expected ... Cnt=%d %02x %02x %02x", expected, e.head_bytes[0], e.head_bytes[1],
               e.head_bytes[2]);
      return count - done;
    }
    if (!e.whole) {
      stop_past_end(e.item());
      return count - done;
    }
    cis_entry_line(e, count);
    if (!t.gcCisLine.empty()) {
      out_text(t.gcCisLine.c_str());
      out_text("\r\n");
    }
    t.gcCisLine.clear();
    ++done;
    ++expected;
  }
  if (gpWork->verbosity >= 1) out_message("Successfully process %d entries in a CIS ADDRBOOK.DAT file ...\r\n", count);
  return count - done;
}
