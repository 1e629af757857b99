// The resource directory tree of an image decoded: every directory header
// and every data entry, depth first in file order. The walk is bounded: it
// reads only the resource section, follows each directory once, and goes no
// deeper than a few levels past the three that the format uses, so a tree
// whose offsets lead back into itself ends.
#include <cstdio>
#include <unordered_set>

#include "kit/names.h"
#include "kit/record.h"
#include "viewers/executable/resources.h"
#include "viewers/executable/utf16_text.h"

// Decodes the resource tree and reports it to a sink. locate_resource_tree must run first, as it
// sets the root and the view of the resource bytes that the rest reads from. walk_resource_tree
// then recurses through walk_dir and walk_entry, which call each other, and on the way fills the
// tree's string and dialog lists. resource_list_data later uses those lists to reach the data of
// one item. Offsets inside the tree count from its root, while the offsets given to the sink have
// the root added and are file offsets.
IMAGE_RESOURCE_DIRECTORY decode_resource_directory(ByteView rsrc, uint64_t off, uint64_t root) {
  ByteReader walk(rsrc, off);
  return placed(root + off, read_record<IMAGE_RESOURCE_DIRECTORY>(walk, [](ByteReader& r, IMAGE_RESOURCE_DIRECTORY& d) {
                  d.Characteristics = r.le32();
                  d.TimeDateStamp = r.le32();
                  d.MajorVersion = r.le16();
                  d.MinorVersion = r.le16();
                  d.NumberOfNamedEntries = r.le16();
                  d.NumberOfIdEntries = r.le16();
                }));
}

IMAGE_RESOURCE_DIRECTORY_ENTRY decode_resource_entry(ByteView rsrc, uint64_t off, uint64_t root) {
  ByteReader walk(rsrc, off);
  return placed(root + off,
                read_record<IMAGE_RESOURCE_DIRECTORY_ENTRY>(walk, [](ByteReader& r, IMAGE_RESOURCE_DIRECTORY_ENTRY& e) {
                  e.Name = r.le32();
                  e.OffsetToData = r.le32();
                }));
}

IMAGE_RESOURCE_DATA_ENTRY decode_resource_data_entry(ByteView rsrc, uint64_t off, uint64_t root) {
  ByteReader walk(rsrc, off);
  // The record's own place is stored as a file offset, but its OffsetToData is an RVA and needs
  // image_rva_to_ptr before use.
  return placed(root + off,
                read_record<IMAGE_RESOURCE_DATA_ENTRY>(walk, [](ByteReader& r, IMAGE_RESOURCE_DATA_ENTRY& d) {
                  d.OffsetToData = r.le32();
                  d.Size = r.le32();
                  d.CodePage = r.le32();
                  d.Reserved = r.le32();
                }));
}

bool locate_resource_tree(ResourceTree& tree) {
  const PeHeaders& h = tree.h;
  tree.rva = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_RESOURCE).VirtualAddress;
  if (tree.rva == 0) return false;
  IMAGE_SECTION_HEADER s = image_section_of_rva(tree.rva, h);
  tree.root = section_rva_to_offset(h, s, tree.rva);
  if (tree.root == kNoOffset) return false;
  // The tree ends where the section's data does in the file.
  uint64_t end = uint64_t{section_raw_offset(h, s)} + s.SizeOfRawData;
  // A root at or past the end would make the subtraction wrap, so it gets an empty view. The
  // function still returns true, and the walk then warns that the root directory lies outside the
  // section.
  tree.rsrc = tree.root < end ? record_bytes(h.file, tree.root, end - tree.root) : ByteView();
  return true;
}

// Follows item k of a list down to its bytes: the item's directory, its first language entry, then
// the data entry. Further languages are not looked at. The outputs are filled along the way, so
// they mean something only when the result is true.
bool resource_list_data(const ResourceTree& tree, const ResourceList& list, uint32_t k, uint32_t* id, ByteView* data,
                        uint64_t* at) {
  IMAGE_RESOURCE_DIRECTORY_ENTRY e = decode_resource_entry(tree.rsrc, list.first + uint64_t{k} * 8);
  if (!e.inside || !e.subdirectory()) return false;
  *id = e.Name;
  IMAGE_RESOURCE_DIRECTORY lang = decode_resource_directory(tree.rsrc, e.target());
  if (!lang.inside || lang.NumberOfNamedEntries + lang.NumberOfIdEntries == 0) return false;
  IMAGE_RESOURCE_DIRECTORY_ENTRY first = decode_resource_entry(tree.rsrc, e.target() + IMAGE_RESOURCE_DIRECTORY::kSize);
  if (!first.inside || first.subdirectory()) return false;
  IMAGE_RESOURCE_DATA_ENTRY d = decode_resource_data_entry(tree.rsrc, first.target());
  if (!d.inside) return false;
  *at = image_rva_to_ptr(d.OffsetToData, tree.h);
  // The data must start inside the file, whatever its Size says.
  if (*at == kNoOffset || *at >= tree.h.file.size) return false;
  *data = record_bytes(tree.h.file, *at, d.Size);
  return true;
}

namespace {

// The gaps in the numbering have rows too, so res_type_known returns text for 13 or 15, and null
// from 23 on.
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

// The walk of one tree: the directories already walked, so that none is
// walked twice however the offsets point.
struct TreeWalk {
  ResourceTree& tree;
  ResourceSink& sink;
  // Holds the root-relative offsets of the directories entered so far, for the length of one walk.
  std::unordered_set<uint64_t> walked;
};

}  // namespace

const char* res_type_known(uint32_t id) { return name_of(kResourceTypes, id, nullptr); }

// Returns either the table's text or `buf`, so the result must not outlive the buffer. Type 23 has
// no row and comes out as "17".
const char* res_type_name(uint32_t id, char* buf, size_t size) {
  const char* name = res_type_known(id);
  if (name != nullptr) return name;
  std::snprintf(buf, size, "%X", id);
  return buf;
}

ResourceName decode_resource_name(uint32_t name, ByteView rsrc) {
  ResourceName n;
  n.Name = name;
  // The high bit separates the two kinds: 0x80000120 is a name whose length word is at 0x120 and
  // whose units start at 0x122, while 0x0000000A is plain ID 10 and leaves the text empty.
  n.named = (name & IMAGE_RESOURCE_DIRECTORY_ENTRY::kHighBit) != 0;
  if (!n.named) return n;
  uint64_t at = name & ~IMAGE_RESOURCE_DIRECTORY_ENTRY::kHighBit;
  uint16_t length = le16(rsrc, at);
  // The test covers the length word as well as the units. On failure the text describes the bad
  // offset and `good` stays false, so the name can still be printed.
  if (!rsrc.has(at, 2 + 2ull * length)) {
    char bad[48];
    std::snprintf(bad, sizeof bad, "<bad name offset %X>", static_cast<unsigned>(at));
    n.text = bad;
    return n;
  }
  n.good = true;
  n.units = rsrc.sub(at + 2, 2ull * length);
  // Sized for the worst case plus a terminator, 13 bytes for 4 units, then shrunk to the length
  // that the conversion returns.
  n.text.resize(3ull * length + 1);  // at most three bytes for every unit
  n.text.resize(utf16_to_text(rsrc.sub(at + 2, 2ull * length), length, n.text.data(), n.text.size()));
  return n;
}

// Gives the longest start of the text that fits a buffer of `size` bytes with its terminator,
// without splitting a UTF-8 character. The view points into `text`, which must outlive it.
std::string_view cut_name(const std::string& text, size_t size) {
  if (size == 0) return {};
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  // Back to the start of a character: a continuation byte is 10xxxxxx.
  while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return std::string_view(text.data(), n);
}

const char* res_name_text(uint32_t name, ByteView rsrc, char* buf, size_t size) {
  if ((name & IMAGE_RESOURCE_DIRECTORY_ENTRY::kHighBit) == 0) {
    std::snprintf(buf, size, "%X", name);
    return buf;
  }
  // `n` owns the text that `cut` points into, so it has to live until the copy is done. With a
  // size of 0 nothing is written.
  ResourceName n = decode_resource_name(name, rsrc);
  std::string_view cut = cut_name(n.text, size);
  for (size_t i = 0; i < cut.size(); ++i) buf[i] = cut[i];
  if (size != 0) buf[cut.size()] = '\0';
  return buf;
}

namespace {

void walk_dir(TreeWalk& w, uint64_t dir, int depth, uint32_t name);

void walk_entry(TreeWalk& w, const IMAGE_RESOURCE_DIRECTORY_ENTRY& e, int depth) {
  if (e.subdirectory()) {
    // The branch and its end are reported even when walk_dir refuses the directory, so a sink sees
    // them in pairs. The depth was already raised by the caller and is passed on unchanged.
    ResourceBranch b{e, depth, decode_resource_name(e.Name, w.tree.rsrc)};
    w.sink.branch(b);
    walk_dir(w, e.target(), depth, e.Name);
    w.sink.branch_end(b);
    return;
  }
  ResourceLeaf l{e, depth, decode_resource_name(e.Name, w.tree.rsrc),
                 decode_resource_data_entry(w.tree.rsrc, e.target(), w.tree.root)};
  // The leaf is reported before its data is checked; a data entry outside the section arrives with
  // zero fields, followed by the warning.
  w.sink.leaf(l);
  if (!l.data.inside) {
    char text[96];
    std::snprintf(text, sizeof text, "WARNING: Resource data entry %08X lies outside the resource section!",
                  e.OffsetToData);
    w.sink.warning(w.tree.root + e.target(), text);
  }
}

// False (with a warning) when the directory at `dir` is not to be walked.
bool may_walk(TreeWalk& w, uint64_t dir, int depth) {
  char text[112];
  const auto at = static_cast<unsigned>(dir);
  if (!w.tree.rsrc.has(dir, IMAGE_RESOURCE_DIRECTORY::kSize))
    std::snprintf(text, sizeof text, "WARNING: Resource directory %08X lies outside the resource section!", at);
  else if (depth > kMaxDepth)
    std::snprintf(text, sizeof text, "WARNING: Resource directory %08X lies deeper than %d levels; not followed!", at,
                  kMaxDepth);
  else if (!w.walked.insert(dir).second)
    std::snprintf(text, sizeof text, "WARNING: Resource directory %08X was walked before; not followed again!", at);
  else
    return true;
  w.sink.warning(w.tree.root + dir, text);
  return false;
}

void walk_dir(TreeWalk& w, uint64_t dir, int depth, uint32_t name) {
  if (!may_walk(w, dir, depth)) return;
  ResourceDirectory d{decode_resource_directory(w.tree.rsrc, dir, w.tree.root), dir, depth,
                      decode_resource_name(name, w.tree.rsrc)};
  w.sink.directory(d);
  uint64_t first = dir + IMAGE_RESOURCE_DIRECTORY::kSize;
  // Named entries come first and ID entries follow in one array. The sum is made in 32 bits, where
  // two 16-bit counts cannot overflow.
  uint32_t count = uint32_t{d.record.NumberOfNamedEntries} + d.record.NumberOfIdEntries;
  // Depth 1 is the type level, and `name` is the raw entry value; a type with a text name has the
  // high bit set and so cannot match.
  if (depth == 1 && (name == kTypeString || name == kTypeDialog)) {
    ResourceList& list = name == kTypeString ? w.tree.strings : w.tree.dialogs;
    // A directory at 0x40 with 2 named entries has its array at 0x50, and the list starts at 0x60.
    list.first = first + 8ull * d.record.NumberOfNamedEntries;  // named entries of these types are not listed
    list.count = d.record.NumberOfIdEntries;
  }
  for (uint32_t i = 0; i < count; ++i) {
    IMAGE_RESOURCE_DIRECTORY_ENTRY e = decode_resource_entry(w.tree.rsrc, first + 8ull * i, w.tree.root);
    // Entries lie one after another, so once one is outside the section the rest are too. The loop
    // stops, but directory_end is still called.
    if (!e.inside) {
      char text[112];
      std::snprintf(text, sizeof text,
                    "WARNING: Resource directory %08X: its entries run past the resource section; list cut!",
                    static_cast<unsigned>(dir));
      w.sink.warning(w.tree.root + first + 8ull * i, text);
      break;
    }
    walk_entry(w, e, depth + 1);
  }
  w.sink.directory_end(d);
}

}  // namespace

void walk_resource_tree(ResourceTree& tree, ResourceSink& sink) {
  TreeWalk w{tree, sink, {}};
  // The root is at offset 0 and depth 0, and has no entry of its own, so it gets the name value 0.
  walk_dir(w, 0, 0, 0);
}
