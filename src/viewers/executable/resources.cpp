// The resource directory tree of an image: every directory header and every
// data entry, indented by depth, then with R the string tables and dialogs.
// The walk is bounded: it reads only the resource section, follows each
// directory once, and goes no deeper than a few levels past the three that
// the format uses, so a tree whose offsets lead back into itself ends.
#include "viewers/executable/resources.h"

#include <cstdio>
#include <unordered_set>

#include "kit/names.h"
#include "kit/output.h"
#include "kit/record.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"
#include "viewers/executable/utf16_text.h"

IMAGE_RESOURCE_DIRECTORY decode_resource_directory(ByteView rsrc, uint64_t off) {
  ByteReader walk(rsrc, off);
  return read_record<IMAGE_RESOURCE_DIRECTORY>(walk, [](ByteReader& r, IMAGE_RESOURCE_DIRECTORY& d) {
    d.Characteristics = r.le32();
    d.TimeDateStamp = r.le32();
    d.MajorVersion = r.le16();
    d.MinorVersion = r.le16();
    d.NumberOfNamedEntries = r.le16();
    d.NumberOfIdEntries = r.le16();
  });
}

IMAGE_RESOURCE_DIRECTORY_ENTRY decode_resource_entry(ByteView rsrc, uint64_t off) {
  ByteReader walk(rsrc, off);
  return read_record<IMAGE_RESOURCE_DIRECTORY_ENTRY>(walk, [](ByteReader& r, IMAGE_RESOURCE_DIRECTORY_ENTRY& e) {
    e.Name = r.le32();
    e.OffsetToData = r.le32();
  });
}

IMAGE_RESOURCE_DATA_ENTRY decode_resource_data_entry(ByteView rsrc, uint64_t off) {
  ByteReader walk(rsrc, off);
  return read_record<IMAGE_RESOURCE_DATA_ENTRY>(walk, [](ByteReader& r, IMAGE_RESOURCE_DATA_ENTRY& d) {
    d.OffsetToData = r.le32();
    d.Size = r.le32();
    d.CodePage = r.le32();
    d.Reserved = r.le32();
  });
}

bool resource_list_data(const ResourceTree& tree, const ResourceList& list, uint32_t k, uint32_t* id, ByteView* data) {
  IMAGE_RESOURCE_DIRECTORY_ENTRY e = decode_resource_entry(tree.rsrc, list.first + uint64_t{k} * 8);
  if (!e.inside || !e.subdirectory()) return false;
  *id = e.Name;
  IMAGE_RESOURCE_DIRECTORY lang = decode_resource_directory(tree.rsrc, e.offset());
  if (!lang.inside || lang.NumberOfNamedEntries + lang.NumberOfIdEntries == 0) return false;
  IMAGE_RESOURCE_DIRECTORY_ENTRY first = decode_resource_entry(tree.rsrc, e.offset() + IMAGE_RESOURCE_DIRECTORY::kSize);
  if (!first.inside || first.subdirectory()) return false;
  IMAGE_RESOURCE_DATA_ENTRY d = decode_resource_data_entry(tree.rsrc, first.offset());
  if (!d.inside) return false;
  uint64_t at = image_rva_to_ptr(d.OffsetToData, tree.h);
  if (at == kNoOffset || at >= tree.h.file.size) return false;
  *data = record_bytes(tree.h.file, at, d.Size);
  return true;
}

namespace {

constexpr NameRow kResourceTypes[] = {
    {0, "???_0"},   {1, "CURSOR"},        {2, "BITMAP"},        {3, "ICON"},    {4, "MENU"},
    {5, "DIALOG"},  {6, "STRING"},        {7, "FONTDIR"},       {8, "FONT"},    {9, "ACCELERATORS"},
    {10, "RCDATA"}, {11, "MESSAGETABLE"}, {12, "GROUP_CURSOR"}, {13, "???_13"}, {14, "GROUP_ICON"},
    {15, "???_15"}, {16, "VERSION"},      {17, "DLGINCLUDE"},   {18, "???_18"}, {19, "PLUGPLAY"},
    {20, "VXD"},    {21, "ANICURSOR"},    {22, "ANIICON"},
};
constexpr uint32_t kTypeDialog = 5;
constexpr uint32_t kTypeString = 6;

// Directories deeper than this are not followed: the format has three levels
// (type, name, language) below the root.
constexpr int kMaxDepth = 7;
constexpr size_t kTypeLabelSize = 64;
constexpr size_t kEntryNameSize = 128;

// The walk of one tree: the directories already walked, so that none is
// walked twice however the offsets point.
struct TreeWalk {
  ResourceTree& tree;
  std::unordered_set<uint64_t> walked;
};

void indent(int depth) { out_message("%*s", 4 * depth, ""); }

}  // namespace

const char* res_type_name(uint32_t id, char* buf, size_t size) {
  const char* name = name_of(kResourceTypes, id, nullptr);
  if (name != nullptr) return name;
  std::snprintf(buf, size, "%X", id);
  return buf;
}

const char* res_name_text(uint32_t name, ByteView rsrc, char* buf, size_t size) {
  if ((name & IMAGE_RESOURCE_DIRECTORY_ENTRY::kHighBit) == 0) {
    std::snprintf(buf, size, "%X", name);
    return buf;
  }
  uint64_t at = name & ~IMAGE_RESOURCE_DIRECTORY_ENTRY::kHighBit;
  uint16_t length = le16(rsrc, at);
  if (!rsrc.has(at, 2 + 2ull * length)) {
    std::snprintf(buf, size, "<bad name offset %X>", static_cast<unsigned>(at));
    return buf;
  }
  utf16_to_text(rsrc.sub(at + 2, 2ull * length), length, buf, size);
  return buf;
}

namespace {

void print_res_dir(TreeWalk& w, uint64_t dir, int depth, uint32_t name);

void print_res_entry(TreeWalk& w, const IMAGE_RESOURCE_DIRECTORY_ENTRY& e, int depth) {
  if (e.subdirectory()) {
    print_res_dir(w, e.offset(), depth, e.Name);
    return;
  }
  indent(depth);
  if (e.named()) {
    char name[kEntryNameSize];
    out_message("Name: %s  DataEntryOffs: %08X\n", res_name_text(e.Name, w.tree.rsrc, name, sizeof name),
                e.OffsetToData);
  } else {
    out_message("ID: %08X  DataEntryOffs: %08X\n", e.Name, e.OffsetToData);
  }
  IMAGE_RESOURCE_DATA_ENTRY d = decode_resource_data_entry(w.tree.rsrc, e.offset());
  if (!d.inside) {
    out_message("WARNING: Resource data entry %08X lies outside the resource section!\n", e.OffsetToData);
    return;
  }
  indent(depth);
  out_message("DataRVA: %05X  DataSize: %05X  CodePage: %X\n", d.OffsetToData, d.Size, d.CodePage);
}

// False (with a warning) when the directory at `dir` is not to be walked.
bool may_walk(TreeWalk& w, uint64_t dir, int depth) {
  if (!w.tree.rsrc.has(dir, IMAGE_RESOURCE_DIRECTORY::kSize)) {
    out_message("WARNING: Resource directory %08X lies outside the resource section!\n", static_cast<unsigned>(dir));
    return false;
  }
  if (depth > kMaxDepth) {
    out_message("WARNING: Resource directory %08X lies deeper than %d levels; not followed!\n",
                static_cast<unsigned>(dir), kMaxDepth);
    return false;
  }
  if (!w.walked.insert(dir).second) {
    out_message("WARNING: Resource directory %08X was walked before; not followed again!\n",
                static_cast<unsigned>(dir));
    return false;
  }
  return true;
}

void print_dir_line(const TreeWalk& w, const IMAGE_RESOURCE_DIRECTORY& d, int depth, uint32_t name) {
  char label[kTypeLabelSize];
  const char* text;
  if (depth == 1) {
    out_text("    --------------------------------------------------------------\n");
    text = (name & IMAGE_RESOURCE_DIRECTORY_ENTRY::kHighBit) ? res_name_text(name, w.tree.rsrc, label, sizeof label)
                                                             : res_type_name(name, label, sizeof label);
  } else {
    text = res_name_text(name, w.tree.rsrc, label, sizeof label);
  }
  indent(depth);
  out_message("ResDir (%s) Entries:%02X (Named:%02X, ID:%02X) TimeDate:%08X", text,
              d.NumberOfNamedEntries + d.NumberOfIdEntries, d.NumberOfNamedEntries, d.NumberOfIdEntries,
              d.TimeDateStamp);
  if (d.MajorVersion != 0 || d.MinorVersion != 0) out_message(" Vers:%u.%02u", d.MajorVersion, d.MinorVersion);
  if (d.Characteristics != 0) out_message(" Char:%08X", d.Characteristics);
  out_text("\n");
}

void print_res_dir(TreeWalk& w, uint64_t dir, int depth, uint32_t name) {
  if (!may_walk(w, dir, depth)) return;
  IMAGE_RESOURCE_DIRECTORY d = decode_resource_directory(w.tree.rsrc, dir);
  print_dir_line(w, d, depth, name);
  uint64_t first = dir + IMAGE_RESOURCE_DIRECTORY::kSize;
  uint32_t count = uint32_t{d.NumberOfNamedEntries} + d.NumberOfIdEntries;
  if (depth == 1 && (name == kTypeString || name == kTypeDialog)) {
    ResourceList& list = name == kTypeString ? w.tree.strings : w.tree.dialogs;
    list.first = first + 8ull * d.NumberOfNamedEntries;  // named entries of these types are not listed
    list.count = d.NumberOfIdEntries;
  }
  for (uint32_t i = 0; i < count; ++i) {
    IMAGE_RESOURCE_DIRECTORY_ENTRY e = decode_resource_entry(w.tree.rsrc, first + 8ull * i);
    if (!e.inside) {
      out_message("WARNING: Resource directory %08X: its entries run past the resource section; list cut!\n",
                  static_cast<unsigned>(dir));
      return;
    }
    print_res_entry(w, e, depth + 1);
  }
}

}  // namespace

void print_resources(const PeHeaders& h) {
  uint32_t rva = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_RESOURCE).VirtualAddress;
  if (rva == 0) return;
  IMAGE_SECTION_HEADER s = image_section_of_rva(rva, h);
  uint64_t root = section_rva_to_offset(h, s, rva);
  if (root == kNoOffset) return;
  // The tree ends where the section's data does in the file.
  uint64_t end = uint64_t{section_raw_offset(h, s)} + s.SizeOfRawData;
  ResourceTree tree{h, root < end ? record_bytes(h.file, root, end - root) : ByteView(), {}, {}};
  out_message("Resources (RVA: %X)\n", rva);
  TreeWalk w{tree, {}};
  print_res_dir(w, 0, 0, 0);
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
