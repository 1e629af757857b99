// The classic dialog templates of the resource section printed (option R):
// the template's style, size and place, its menu, class, title and font, then
// every control; a template cut by the end of its data ends with a warning.
#include "kit/output.h"
#include "viewers/executable/resources.h"

namespace {

void print_chars(const DialogField& f) { out_message("%.*s", static_cast<int>(f.low.size()), f.low.data()); }

// x, y, x + cx, y + cy: the signed 16-bit values widened and shown unsigned.
void print_place(const char* lead, uint16_t x, uint16_t y, uint16_t cx, uint16_t cy) {
  auto wide = [](uint16_t v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v))); };
  out_message("%s(%u,%u) - (%u,%u)\n", lead, wide(x), wide(y), wide(x) + wide(cx), wide(y) + wide(cy));
}

// The menu or class of the template itself.
void print_head_field(const DialogField& f, const char* what) {
  if (f.kind == DialogField::kOrdinal) {
    out_message("  ordinal %s: %u\n", what, f.ordinal);
  } else if (f.kind == DialogField::kText) {
    out_message("  %s: ", what);
    print_chars(f);
    out_text("\n");
  }
}

// The class or title of a control.
void print_control_field(const DialogField& f, const char* what) {
  if (f.kind == DialogField::kOrdinal) {
    if (what[0] == 'c')
      out_message("    ordinal class: %u\n", f.ordinal);
    else
      out_message("    title: %u\n\n", f.ordinal);
  } else if (f.kind == DialogField::kText) {
    out_message("    %s: ", what);
    print_chars(f);
    out_text("\n\n");
  } else {
    out_text("\n");
  }
}

void warn_cut() { out_text("WARNING: Dialog template runs past the end of its data!\n"); }

// The controls in turn; false at the first one the data cut.
bool print_controls(const DLGTEMPLATE& d) {
  for (const DLGITEMTEMPLATE& c : d.items) {
    if (!c.inside) return false;
    out_message("    style: %08X\n", c.style);
    out_message("    extended style: %08X\n", c.dwExtendedStyle);
    print_place("    ", c.x, c.y, c.cx, c.cy);
    out_message("    id: %u\n", c.id);
    if (c.windowClass.kind == DialogField::kBad) return false;
    print_control_field(c.windowClass, "class");
    if (c.title.kind == DialogField::kBad) return false;
    print_control_field(c.title, "title");
    if (!c.creation_read) return false;
    out_text("\n");
  }
  if (d.cut) return false;
  out_text("\n");
  return true;
}

// The template's own fields; false at the first one the data cut.
bool print_head(const DLGTEMPLATE& d) {
  if (!d.inside) return false;
  out_message("  style: %08X\n", d.style);
  out_message("  extended style: %08X\n", d.dwExtendedStyle);
  out_message("  controls: %u\n", d.cdit);
  print_place("  ", d.x, d.y, d.cx, d.cy);
  if (d.menu.kind == DialogField::kBad) return false;
  print_head_field(d.menu, "menu");
  if (d.windowClass.kind == DialogField::kBad) return false;
  print_head_field(d.windowClass, "class");
  if (d.title.kind == DialogField::kBad) return false;
  if (d.title.kind == DialogField::kText) {
    out_text("  title: ");
    print_chars(d.title);
  } else if (d.title.kind == DialogField::kOrdinal) {
    out_message("  title: %u", d.title.ordinal);
  }
  out_text("\n");
  if (!d.font) return true;
  if (!d.font_read) return false;
  out_message("  Font: %u point ", d.pointsize);
  print_chars(d.typeface);
  out_text("\n");
  return true;
}

class DialogPrinter : public DialogSink {
 public:
  void dialog(const DLGTEMPLATE& d) override {
    out_text("  ====================\n");
    if (!d.extended && (!print_head(d) || !print_controls(d))) warn_cut();
    out_text("\n");
  }
};

}  // namespace

void print_dialogs(const ResourceTree& tree) {
  DialogPrinter printer;
  walk_dialogs(tree, printer);
}
