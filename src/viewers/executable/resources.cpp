// The resource directory tree of an image printed: every directory header
// and every data entry, indented by depth, then with R the string tables and
// dialogs.
#include "viewers/executable/resources.h"

#include "kit/output.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"

namespace {

// Prints the resource tree of an image as indented text. print_resources locates the tree, then
// the walk calls the printer for the directories and data entries it meets, and the depth in each
// record sets the indentation. The same walk notes in the tree where the string and dialog
// directories lie, so the detail listings have to come after it.
constexpr size_t kTypeLabelSize = 64;
constexpr size_t kEntryNameSize = 128;

// Pads an empty string to the wanted width: depth 2 gives eight blanks, depth 0 none.
void indent(int depth) { out_message("%*s", 4 * depth, ""); }

class ResourcePrinter : public ResourceSink {
 public:
  void warning(uint64_t /*offset*/, const char* text) override { out_message("%s\n", text); }

  void directory(const ResourceDirectory& dir) override {
    const IMAGE_RESOURCE_DIRECTORY& d = dir.record;
    char label[kTypeLabelSize];
    std::string_view text;
    if (dir.depth == 1) out_text("    --------------------------------------------------------------\n");
    if (dir.name.named) {
      text = cut_name(dir.name.text, sizeof label);
    } else {
      // Only directories right under the root are named by resource type; other IDs are shown in
      // hex. The name is no string here, so an empty view of the section is enough.
      text = dir.depth == 1 ? res_type_name(dir.name.Name, label, sizeof label)
                            : res_name_text(dir.name.Name, ByteView(), label, sizeof label);
    }
    indent(dir.depth);
    // The two 16-bit counts are added as int, so FFFF named plus 1 ID prints 10000 and does not
    // wrap to 0.
    out_message("ResDir (%.*s) Entries:%02X (Named:%02X, ID:%02X) TimeDate:%08X", static_cast<int>(text.size()),
                text.data(), d.NumberOfNamedEntries + d.NumberOfIdEntries, d.NumberOfNamedEntries, d.NumberOfIdEntries,
                d.TimeDateStamp);
    if (d.MajorVersion != 0 || d.MinorVersion != 0) out_message(" Vers:%u.%02u", d.MajorVersion, d.MinorVersion);
    if (d.Characteristics != 0) out_message(" Char:%08X", d.Characteristics);
    out_text("\n");
  }
  // Nesting shows through the depth alone, so the end and branch events print nothing.
  void directory_end(const ResourceDirectory& /*d*/) override {}
  void branch(const ResourceBranch& /*b*/) override {}
  void branch_end(const ResourceBranch& /*b*/) override {}

  void leaf(const ResourceLeaf& l) override {
    indent(l.depth);
    if (l.name.named) {
      std::string_view name = cut_name(l.name.text, kEntryNameSize);
      out_message("Name: %.*s  DataEntryOffs: %08X\n", static_cast<int>(name.size()), name.data(),
                  l.entry.OffsetToData);
    } else {
      out_message("ID: %08X  DataEntryOffs: %08X\n", l.entry.Name, l.entry.OffsetToData);
    }
    if (!l.data.inside) return;  // the walk warns
    indent(l.depth);
    out_message("DataRVA: %05X  DataSize: %05X  CodePage: %X\n", l.data.OffsetToData, l.data.Size, l.data.CodePage);
  }
};

}  // namespace

void print_resources(const PeHeaders& h) {
  ResourceTree tree{h, 0, 0, {}, {}, {}};
  if (!locate_resource_tree(tree)) return;
  out_message("Resources (RVA: %X)\n", tree.rva);
  ResourcePrinter printer;
  walk_resource_tree(tree, printer);
  out_text("\n");
  if (!image_options().gbShowResourceDetail) return;
  if (tree.strings.count != 0) {
    out_text("String Table\n");
    print_string_tables(tree);
    out_text("\n");
  }
  if (tree.dialogs.count != 0) {
    out_text("Dialogs\n");
    print_dialogs(tree);
    out_text("\n");
  }
}
