// The classic dialog templates of the resource section (option R): the
// template's style, size and place, its menu, class, title and font, then
// every control. Extended templates are not decoded. Each template is read
// only as far as its data entry's Size; a field that runs past it ends that
// template with a warning.
#include "kit/output.h"
#include "viewers/executable/resources.h"

namespace {

constexpr uint32_t kDsSetFont = 0x40;
constexpr uint16_t kOrdinalMark = 0xFFFF;

// A variable field of a template: nothing, an ordinal, or a NUL-terminated
// UTF-16 text.
struct VarField {
  enum Kind { kNone, kOrdinal, kText, kBad } kind = kBad;
  uint16_t ordinal = 0;
  ByteView text;  // the units, without the terminator
};

// The rest of a NUL-terminated text whose first unit `first` the reader has
// just taken.
VarField read_text_from(ByteReader& r, ByteView data, uint16_t first) {
  VarField f;
  uint64_t start = r.offset() - 2;
  for (uint16_t unit = first; unit != 0;) {
    unit = r.le16();
    if (r.failed()) return f;
  }
  f.kind = VarField::kText;
  f.text = data.sub(start, r.offset() - 2 - start);
  return f;
}

VarField read_text(ByteReader& r, ByteView data) {
  uint16_t first = r.le16();
  if (r.failed()) return VarField();
  if (first == 0) {
    VarField empty;
    empty.kind = VarField::kText;
    return empty;
  }
  return read_text_from(r, data, first);
}

VarField read_field(ByteReader& r, ByteView data) {
  VarField f;
  uint16_t first = r.le16();
  if (r.failed()) return f;
  if (first == 0) {
    f.kind = VarField::kNone;
  } else if (first == kOrdinalMark) {
    f.ordinal = r.le16();
    if (!r.failed()) f.kind = VarField::kOrdinal;
  } else {
    f = read_text_from(r, data, first);
  }
  return f;
}

// Moves the reader to the next multiple of n from the template's start.
void align(ByteReader& r, uint64_t n) { r.skip((n - r.offset() % n) % n); }

// The characters of a text field: the low byte of every unit.
void print_chars(const VarField& f) {
  char chunk[257];
  size_t n = 0;
  uint64_t units = f.text.size / 2;
  for (uint64_t i = 0; i < units; ++i) {
    char c = static_cast<char>(le16(f.text, 2 * i) & 0xFF);
    chunk[n++] = c == '\0' ? '.' : c;  // a NUL would end the text early
    if (n == sizeof chunk - 1 || i + 1 == units) {
      chunk[n] = '\0';
      out_text(chunk);
      n = 0;
    }
  }
}

// x, y, x + cx, y + cy: the signed 16-bit values widened and shown unsigned.
void print_place(const char* lead, uint16_t x, uint16_t y, uint16_t cx, uint16_t cy) {
  auto wide = [](uint16_t v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v))); };
  out_message("%s(%u,%u) - (%u,%u)\n", lead, wide(x), wide(y), wide(x) + wide(cx), wide(y) + wide(cy));
}

// The menu or class of the template itself.
void print_head_field(const VarField& f, const char* what) {
  if (f.kind == VarField::kOrdinal) {
    out_message("  ordinal %s: %u\n", what, f.ordinal);
  } else if (f.kind == VarField::kText) {
    out_message("  %s: ", what);
    print_chars(f);
    out_text("\n");
  }
}

// The class or title of a control.
void print_control_field(const VarField& f, const char* what) {
  if (f.kind == VarField::kOrdinal) {
    if (what[0] == 'c')
      out_message("    ordinal class: %u\n", f.ordinal);
    else
      out_message("    title: %u\n\n", f.ordinal);
  } else if (f.kind == VarField::kText) {
    out_message("    %s: ", what);
    print_chars(f);
    out_text("\n\n");
  } else {
    out_text("\n");
  }
}

void warn_cut() { out_text("WARNING: Dialog template runs past the end of its data!\n"); }

// The controls, each on a 4-byte boundary; false when the data ends first.
bool print_controls(ByteReader& r, ByteView data, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    align(r, 4);
    uint32_t style = r.le32();
    uint32_t exstyle = r.le32();
    uint16_t x = r.le16(), y = r.le16(), cx = r.le16(), cy = r.le16(), id = r.le16();
    if (r.failed()) return false;
    out_message("    style: %08X\n", style);
    out_message("    extended style: %08X\n", exstyle);
    print_place("    ", x, y, cx, cy);
    out_message("    id: %u\n", id);
    VarField cls = read_field(r, data);
    if (cls.kind == VarField::kBad) return false;
    print_control_field(cls, "class");
    VarField title = read_field(r, data);
    if (title.kind == VarField::kBad) return false;
    print_control_field(title, "title");
    // The creation data's size counts its own word; the next control's
    // boundary is looked for that many bytes on (one byte when it is 0).
    align(r, 2);
    uint8_t extra = r.u8();
    if (r.failed()) return false;
    if (extra > 1) r.skip(extra - 1u);
    out_text("\n");
  }
  out_text("\n");
  return true;
}

void print_dialog(ByteView data) {
  out_text("  ====================\n");
  if ((le32(data, 0) >> 16) == kOrdinalMark) return;  // DLGTEMPLATEEX
  ByteReader r(data);
  uint32_t style = r.le32();
  uint32_t exstyle = r.le32();
  uint16_t controls = r.le16();
  uint16_t x = r.le16(), y = r.le16(), cx = r.le16(), cy = r.le16();
  if (r.failed()) return warn_cut();
  out_message("  style: %08X\n", style);
  out_message("  extended style: %08X\n", exstyle);
  out_message("  controls: %u\n", controls);
  print_place("  ", x, y, cx, cy);
  VarField menu = read_field(r, data);
  if (menu.kind == VarField::kBad) return warn_cut();
  print_head_field(menu, "menu");
  VarField cls = read_field(r, data);
  if (cls.kind == VarField::kBad) return warn_cut();
  print_head_field(cls, "class");
  VarField title = read_field(r, data);
  if (title.kind == VarField::kBad) return warn_cut();
  if (title.kind == VarField::kText) {
    out_text("  title: ");
    print_chars(title);
  } else if (title.kind == VarField::kOrdinal) {
    out_message("  title: %u", title.ordinal);
  }
  out_text("\n");
  if (style & kDsSetFont) {
    uint16_t points = r.le16();
    VarField face = read_text(r, data);
    if (r.failed() || face.kind == VarField::kBad) return warn_cut();
    out_message("  Font: %u point ", points);
    print_chars(face);
    out_text("\n");
  }
  if (!print_controls(r, data, controls)) warn_cut();
}

}  // namespace

void print_dialogs(const ResourceTree& tree) {
  for (uint32_t k = 0; k < tree.dialogs.count; ++k) {
    uint32_t id = 0;
    ByteView data;
    if (!resource_list_data(tree, tree.dialogs, k, &id, &data)) return;
    print_dialog(data);
    out_text("\n");
  }
}
