// The classic dialog templates of the resource section decoded: the
// template's style, size and place, its menu, class, title and font, then
// every control. Extended templates are recognised, not decoded. Each
// template is read only as far as its data entry's Size; a field that runs
// past it ends that template, `cut` set, with what was read before.
#include "viewers/executable/resources.h"

namespace {

constexpr uint32_t kDsSetFont = 0x40;
constexpr uint16_t kOrdinalMark = 0xFFFF;

// The units of a text field and their low bytes.
void decode_units(ByteView units, DialogField& f) {
  f.units = units;
  uint64_t count = units.size / 2;
  f.low.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    char c = static_cast<char>(le16(units, 2 * i) & 0xFF);
    f.low.push_back(c == '\0' ? '.' : c);  // a NUL would end the text early
  }
}

// The rest of a NUL-terminated text whose first unit `first` the reader has
// just taken.
DialogField read_text_from(ByteReader& r, ByteView data, uint16_t first) {
  DialogField f;
  uint64_t start = r.offset() - 2;
  for (uint16_t unit = first; unit != 0;) {
    unit = r.le16();
    if (r.failed()) return f;
  }
  f.kind = DialogField::kText;
  decode_units(data.sub(start, r.offset() - 2 - start), f);
  return f;
}

DialogField read_text(ByteReader& r, ByteView data) {
  uint16_t first = r.le16();
  if (r.failed()) return DialogField();
  if (first == 0) {
    DialogField empty;
    empty.kind = DialogField::kText;
    return empty;
  }
  return read_text_from(r, data, first);
}

DialogField read_field(ByteReader& r, ByteView data) {
  DialogField f;
  uint16_t first = r.le16();
  if (r.failed()) return f;
  if (first == 0) {
    f.kind = DialogField::kNone;
  } else if (first == kOrdinalMark) {
    f.ordinal = r.le16();
    if (!r.failed()) f.kind = DialogField::kOrdinal;
  } else {
    f = read_text_from(r, data, first);
  }
  return f;
}

// Moves the reader to the next multiple of n from the template's start.
void align(ByteReader& r, uint64_t n) { r.skip((n - r.offset() % n) % n); }

// One control on its 4-byte boundary; false when the data ends first (the
// control keeps what was read).
bool read_item(ByteReader& r, ByteView data, uint64_t at, DLGITEMTEMPLATE& c) {
  align(r, 4);
  c.offset = at + r.offset();
  c.style = r.le32();
  c.dwExtendedStyle = r.le32();
  c.x = r.le16();
  c.y = r.le16();
  c.cx = r.le16();
  c.cy = r.le16();
  c.id = r.le16();
  if (r.failed()) return false;
  c.inside = true;
  c.windowClass = read_field(r, data);
  if (c.windowClass.kind == DialogField::kBad) return false;
  c.title = read_field(r, data);
  if (c.title.kind == DialogField::kBad) return false;
  // The creation data's size counts its own word; the next control's
  // boundary is looked for that many bytes on (one byte when it is 0).
  align(r, 2);
  uint8_t extra = r.u8();
  if (r.failed()) return false;
  if (extra > 1) r.skip(extra - 1u);
  c.creation_read = true;
  return true;
}

// The template's own fields; false when the data ends first.
bool read_head(ByteReader& r, ByteView data, DLGTEMPLATE& d) {
  d.style = r.le32();
  d.dwExtendedStyle = r.le32();
  d.cdit = r.le16();
  d.x = r.le16();
  d.y = r.le16();
  d.cx = r.le16();
  d.cy = r.le16();
  if (r.failed()) return false;
  d.inside = true;
  d.menu = read_field(r, data);
  if (d.menu.kind == DialogField::kBad) return false;
  d.windowClass = read_field(r, data);
  if (d.windowClass.kind == DialogField::kBad) return false;
  d.title = read_field(r, data);
  if (d.title.kind == DialogField::kBad) return false;
  d.font = (d.style & kDsSetFont) != 0;
  if (!d.font) return true;
  d.pointsize = r.le16();
  d.typeface = read_text(r, data);
  if (r.failed() || d.typeface.kind == DialogField::kBad) return false;
  d.font_read = true;
  return true;
}

DLGTEMPLATE decode_dialog(ByteView data, uint64_t at, uint32_t id) {
  DLGTEMPLATE d;
  d.offset = at;
  d.ID = id;
  if ((le32(data, 0) >> 16) == kOrdinalMark) {  // DLGTEMPLATEEX
    d.extended = true;
    return d;
  }
  ByteReader r(data);
  if (!read_head(r, data, d)) {
    d.cut = true;
    return d;
  }
  for (uint16_t i = 0; i < d.cdit; ++i) {
    DLGITEMTEMPLATE& c = d.items.emplace_back();
    if (!read_item(r, data, at, c)) {
      d.cut = true;
      break;
    }
  }
  return d;
}

}  // namespace

void walk_dialogs(const ResourceTree& tree, DialogSink& sink) {
  for (uint32_t k = 0; k < tree.dialogs.count; ++k) {
    uint32_t id = 0;
    ByteView data;
    uint64_t at = 0;
    if (!resource_list_data(tree, tree.dialogs, k, &id, &data, &at)) return;
    sink.dialog(decode_dialog(data, at, id));
  }
}
