// The JSON form of an image's resources: the directory tree as nested
// objects (each directory with its entries, each entry with the subdirectory
// or the data entry it leads to), then with R the strings of the string
// tables and the dialog templates.
#include "kit/json.h"
#include "viewers/executable/image_json.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/resources.h"

namespace {

// Turns the callbacks of three walks into JSON on the one writer that json() returns. That writer
// alone carries the nesting: the directory and branch callbacks leave an array or object open and
// their end callbacks close it, so the walk has to pair them and nest them properly. Strings and
// dialogs arrive whole, one call each. The entry point locates the tree first, writes it as one
// object, and adds the two lists beside it when resource detail is on.
void write_entry_fields(const IMAGE_RESOURCE_DIRECTORY_ENTRY& e, const ResourceName& name) {
  JsonOut& j = json();
  j.field("offset", e.offset);
  j.field("Name", e.Name);
  // NameString has three outcomes: no key when the entry has no string name, null when it has one
  // that is not good, otherwise the UTF-16 text. The raw Name number is written in each case.
  if (name.named) {
    if (name.good)
      j.field_utf16le("NameString", name.units);
    else
      j.field_null("NameString");
  }
  j.field("OffsetToData", e.OffsetToData);
}

class ResourceWriter : public ResourceSink {
 public:
  void warning(uint64_t offset, const char* text) override { json().diagnostic(offset, text); }

  void directory(const ResourceDirectory& dir) override {
    JsonOut& j = json();
    const IMAGE_RESOURCE_DIRECTORY& d = dir.record;
    // Depth 0 sits directly in the resources object. A deeper directory goes into the object that
    // its branch left open, so the fixed key directory does not clash with another one there.
    j.key(dir.depth == 0 ? "root" : "directory");
    j.begin_object();
    j.field("offset", d.offset);
    j.field("Characteristics", d.Characteristics);
    j.field("TimeDateStamp", d.TimeDateStamp);
    j.field("MajorVersion", d.MajorVersion);
    j.field("MinorVersion", d.MinorVersion);
    j.field("NumberOfNamedEntries", d.NumberOfNamedEntries);
    j.field("NumberOfIdEntries", d.NumberOfIdEntries);
    j.key("entries");
    // Left open for the entries that follow; directory_end closes this array first and then the
    // object around it.
    j.begin_array();
  }
  void directory_end(const ResourceDirectory& /*d*/) override {
    json().end_array();
    json().end_object();
  }
  // The object stays open after the entry fields because the subdirectory comes in later calls and
  // must become a member of it.
  void branch(const ResourceBranch& b) override {
    json().begin_object();
    write_entry_fields(b.entry, b.name);
  }
  void branch_end(const ResourceBranch& /*b*/) override { json().end_object(); }

  void leaf(const ResourceLeaf& l) override {
    JsonOut& j = json();
    j.begin_object();
    write_entry_fields(l.entry, l.name);
    // When the data entry is not inside, the key is left out rather than filled with zeros that
    // would read as real values.
    if (l.data.inside) {
      j.key("data");
      j.begin_object();
      j.field("offset", l.data.offset);
      j.field("OffsetToData", l.data.OffsetToData);
      j.field("Size", l.data.Size);
      j.field("CodePage", l.data.CodePage);
      j.field("Reserved", l.data.Reserved);
      j.end_object();
    }
    j.end_object();
  }
};

class StringWriter : public ResourceStringSink {
 public:
  void warning(uint64_t offset, const char* text) override { json().diagnostic(offset, text); }
  void string(const ResourceString& s) override {
    JsonOut& j = json();
    j.begin_object();
    j.field("offset", s.offset);
    j.field("ID", s.ID);
    j.field("Length", s.Length);
    j.field_utf16le("text", s.units);
    j.end_object();
  }
};

// A variable field: null for none, a number for an ordinal, a string for a
// text; nothing when the data ended inside it.
void write_field(const char* name, const DialogField& f) {
  JsonOut& j = json();
  switch (f.kind) {
    case DialogField::kNone: j.field_null(name); break;
    case DialogField::kOrdinal: j.field(name, f.ordinal); break;
    case DialogField::kText: j.field_utf16le(name, f.units); break;
    case DialogField::kBad: break;
  }
}

void write_place(uint16_t x, uint16_t y, uint16_t cx, uint16_t cy) {
  JsonOut& j = json();
  // The record holds these as unsigned 16-bit words, but they are written as signed: 0xFFF6 comes
  // out as -10, not 65526.
  j.field("x", static_cast<int16_t>(x));
  j.field("y", static_cast<int16_t>(y));
  j.field("cx", static_cast<int16_t>(cx));
  j.field("cy", static_cast<int16_t>(cy));
}

void write_item(const DLGITEMTEMPLATE& c) {
  JsonOut& j = json();
  j.begin_object();
  j.field("offset", c.offset);
  j.field("style", c.style);
  j.field("dwExtendedStyle", c.dwExtendedStyle);
  write_place(c.x, c.y, c.cx, c.cy);
  j.field("id", c.id);
  write_field("windowClass", c.windowClass);
  write_field("title", c.title);
  j.end_object();
}

class DialogWriter : public DialogSink {
 public:
  void dialog(const DLGTEMPLATE& d) override {
    JsonOut& j = json();
    j.begin_object();
    j.field("offset", d.offset);
    j.field("ID", d.ID);
    j.field("extended", d.extended);
    // A template that is not inside yields only its offset, ID and extended flag.
    if (d.inside) {
      j.field("style", d.style);
      j.field("dwExtendedStyle", d.dwExtendedStyle);
      j.field("cdit", d.cdit);
      write_place(d.x, d.y, d.cx, d.cy);
      write_field("menu", d.menu);
      write_field("windowClass", d.windowClass);
      write_field("title", d.title);
      if (d.font_read) {
        j.field("pointsize", d.pointsize);
        write_field("typeface", d.typeface);
      }
      j.key("items");
      j.begin_array();
      // Items that are not inside are skipped, so this array can be shorter than the cdit written
      // above.
      for (const DLGITEMTEMPLATE& c : d.items)
        if (c.inside) write_item(c);
      j.end_array();
    }
    j.end_object();
    if (d.cut) j.diagnostic(d.offset, "WARNING: Dialog template runs past the end of its data!");
  }
};

}  // namespace

void write_resources_json(const PeHeaders& h) {
  ResourceTree tree{h, 0, 0, {}, {}, {}};
  // Leaves before any key is written, so an image without a tree gets no resources member.
  if (!locate_resource_tree(tree)) return;
  JsonOut& j = json();
  j.key("resources");
  j.begin_object();
  j.field("offset", tree.root);
  j.field("VirtualAddress", tree.rva);
  ResourceWriter writer;
  walk_resource_tree(tree, writer);
  j.end_object();
  // The resources object is already closed here, which makes strings and dialogs its siblings, not
  // its members.
  if (!image_options().gbShowResourceDetail) return;
  if (tree.strings.count != 0) {
    j.key("strings");
    j.begin_array();
    StringWriter strings;
    walk_string_tables(tree, strings);
    j.end_array();
  }
  if (tree.dialogs.count != 0) {
    j.key("dialogs");
    j.begin_array();
    DialogWriter dialogs;
    walk_dialogs(tree, dialogs);
    j.end_array();
  }
}
