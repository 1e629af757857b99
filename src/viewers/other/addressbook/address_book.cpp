// The walk over the entries of an address book: each entry is decoded, its
// item number checked against the one before it, then printed as one line.
#include "viewers/other/addressbook/address_book.h"

#include <cstdarg>
#include <cstdio>

#include "kit/json.h"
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

// The walk stops: its line, and in the JSON form its diagnostic where the
// entry lies.
__attribute__((format(printf, 2, 3))) void walk_stops(uint64_t at, const char* fmt, ...) {
  char text[128];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  out_line("%s", text);
  if (json_mode()) json().diagnostic(at, text);
}

void stop_past_end(uint64_t at, int item) {
  walk_stops(at, "File failed to do as expected ... Cnt=%d runs past the end of the file", item);
}

// The walk over the entries; returns how many were done.
int walk_entries(ByteView v, int count, bool to_json) {
  CisRun& t = cis_run();
  ByteReader r(v, 3);
  int done = 0;
  int expected = 1;
  while (done < count) {
    const CIS_ENTRY e = decode_cis_entry(r);
    if (!e.head_inside) {
      stop_past_end(e.offset, expected);
      return done;
    }
    if (e.item() != expected) {
      walk_stops(e.offset, "File failed to do as expected ... Cnt=%d %02x %02x %02x", expected, e.head_bytes[0],
                 e.head_bytes[1], e.head_bytes[2]);
      return done;
    }
    if (!e.whole) {
      stop_past_end(e.offset, e.item());
      return done;
    }
    // The JSON form gives the item number as a field of its own.
    cis_entry_line(e, count, !to_json && gpWork->verbosity >= 9);
    if (to_json) {
      cis_json_entry(e, t.gcCisLine.view());
    } else if (!t.gcCisLine.empty()) {
      out_text(t.gcCisLine.c_str());
      out_text("\r\n");
    }
    t.gcCisLine.clear();
    ++done;
    ++expected;
  }
  return done;
}

}  // namespace

void cis_entry_line(const CIS_ENTRY& e, int count, bool with_item) {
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
  if (with_item) {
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
  const CIS_HEADER header = decode_cis_header(v);
  const int count = header.count;
  const bool to_json = json_mode() && !json().taken();
  if (to_json) {
    json().take("addressbook");
    cis_json_header(header);
    json().key("entries");
    json().begin_array();
  }
  const int done = walk_entries(v, count, to_json);
  if (to_json) {
    json().end_array();
    json().field("complete", done == count);
  }
  if (done == count && gpWork->verbosity >= 1)
    out_message("Successfully process %d entries in a CIS ADDRBOOK.DAT file ...\r\n", count);
  return count - done;
}
