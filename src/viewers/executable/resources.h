// The resource directory of an image as the printers of the resource tree,
// the string tables and the dialogs share it: the published records, the
// bytes of the resource section, and the lists the tree walk remembers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/byteview.h"
#include "viewers/executable/image_linkage.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/pe_records.h"

struct IMAGE_RESOURCE_DIRECTORY {
  static constexpr uint64_t kSize = 16;
  bool inside = false;
  uint64_t offset = 0;  // in the file
  uint32_t Characteristics = 0, TimeDateStamp = 0;
  uint16_t MajorVersion = 0, MinorVersion = 0;
  uint16_t NumberOfNamedEntries = 0, NumberOfIdEntries = 0;
};

// IMAGE_RESOURCE_DIRECTORY_ENTRY: the high bit of Name marks a name string,
// the high bit of OffsetToData a subdirectory.
struct IMAGE_RESOURCE_DIRECTORY_ENTRY {
  static constexpr uint64_t kSize = 8;
  static constexpr uint32_t kHighBit = 0x80000000u;
  bool inside = false;
  uint64_t offset = 0;  // in the file
  uint32_t Name = 0, OffsetToData = 0;
  bool named() const { return (Name & kHighBit) != 0; }
  bool subdirectory() const { return (OffsetToData & kHighBit) != 0; }
  uint32_t target() const { return OffsetToData & ~kHighBit; }  // OffsetToData without its flag
};

struct IMAGE_RESOURCE_DATA_ENTRY {
  static constexpr uint64_t kSize = 16;
  bool inside = false;
  uint64_t offset = 0;  // in the file
  uint32_t OffsetToData = 0, Size = 0, CodePage = 0, Reserved = 0;
};

// The entries of one directory, where a later listing finds them again.
struct ResourceList {
  uint64_t first = 0;  // offset of the first entry from the root
  uint32_t count = 0;
};

// The resource section as the walks read it. Every offset of the tree counts
// from the root directory, and `rsrc` holds the bytes from the root to the end
// of the section's data in the file: nothing outside the section is read.
struct ResourceTree {
  const PeHeaders& h;
  uint32_t rva = 0;   // of the root, from the data directory
  uint64_t root = 0;  // file offset of the root
  ByteView rsrc;
  ResourceList strings;  // the ID entries of the STRING type directory
  ResourceList dialogs;  // the ID entries of the DIALOG type directory
};

// The tree of the image's resource directory; false when the image has none
// that a section holds.
bool locate_resource_tree(ResourceTree& tree);

// Each record's offset is its place in the file: `root` plus `off`.
IMAGE_RESOURCE_DIRECTORY decode_resource_directory(ByteView rsrc, uint64_t off, uint64_t root = 0);
IMAGE_RESOURCE_DIRECTORY_ENTRY decode_resource_entry(ByteView rsrc, uint64_t off, uint64_t root = 0);
IMAGE_RESOURCE_DATA_ENTRY decode_resource_data_entry(ByteView rsrc, uint64_t off, uint64_t root = 0);

// The data of the k-th remembered entry: the first entry of the language
// directory it leads to, translated through the section table, and cut at
// its Size and at the end of the file. `id` is the entry's numeric name and
// `at` where the data starts in the file. False when any step cannot be taken.
bool resource_list_data(const ResourceTree& tree, const ResourceList& list, uint32_t k, uint32_t* id, ByteView* data,
                        uint64_t* at);

// The name of a resource type by its numeric ID, or null above 22.
const char* res_type_known(uint32_t id);
// The name of a resource type by its numeric ID ("%X" in `buf` above 22).
const char* res_type_name(uint32_t id, char* buf, size_t size);
// The text of an entry's Name: a name string of the tree (cut to size - 1
// bytes), else the ID in hex.
const char* res_name_text(uint32_t name, ByteView rsrc, char* buf, size_t size);

// The Name of an entry decoded: a numeric ID, or the name string it points
// to in UTF-8 (or the "<bad name offset>" text when it is not in the tree).
struct ResourceName {
  uint32_t Name = 0;  // as it stands, the high bit included
  bool named = false;
  bool good = false;  // a name string that lies in the tree
  std::string text;   // the whole name string, or the bad-offset text
  ByteView units;     // the name string's UTF-16 units
};
ResourceName decode_resource_name(uint32_t name, ByteView rsrc);
// The name text as a buffer of `size` bytes holds it: cut at a whole
// character to size - 1 bytes.
std::string_view cut_name(const std::string& text, size_t size);

// A directory of the tree, reached at `depth` (0: the root) through an entry
// of the given Name (0 for the root).
struct ResourceDirectory {
  IMAGE_RESOURCE_DIRECTORY record;
  uint64_t tree_offset = 0;  // from the root
  int depth = 0;
  ResourceName name;
};

// An entry of a directory that leads to a subdirectory, before the
// subdirectory is walked (or refused with a warning).
struct ResourceBranch {
  IMAGE_RESOURCE_DIRECTORY_ENTRY entry;
  int depth = 0;  // of the subdirectory
  ResourceName name;
};

// An entry that leads to data, with its data entry (`inside` false when it
// lies outside the resource section; the walk then warns).
struct ResourceLeaf {
  IMAGE_RESOURCE_DIRECTORY_ENTRY entry;
  int depth = 0;
  ResourceName name;
  IMAGE_RESOURCE_DATA_ENTRY data;
};

class ResourceSink : public WalkWarnings {
 public:
  virtual void directory(const ResourceDirectory& d) = 0;
  virtual void directory_end(const ResourceDirectory& d) = 0;
  virtual void branch(const ResourceBranch& b) = 0;
  virtual void branch_end(const ResourceBranch& b) = 0;
  virtual void leaf(const ResourceLeaf& l) = 0;
};

// The whole tree in file order, depth first; it remembers the string and
// dialog directories in `tree`.
void walk_resource_tree(ResourceTree& tree, ResourceSink& sink);

// One string of a string table block.
struct ResourceString {
  uint64_t offset = 0;  // of its length word in the file
  uint32_t ID = 0;
  uint16_t Length = 0;  // in UTF-16 units
  static constexpr size_t kShown = 64;
  char low[kShown] = {};  // the low byte of each of the first 64 units
  size_t low_count = 0;
  ByteView units;  // the whole string's UTF-16 units
};

class ResourceStringSink : public WalkWarnings {
 public:
  virtual void string(const ResourceString& s) = 0;
};

// The non-empty strings of every remembered block, in block order.
void walk_string_tables(const ResourceTree& tree, ResourceStringSink& sink);

// A variable field of a dialog template: nothing, an ordinal, or a
// NUL-terminated UTF-16 text.
struct DialogField {
  enum Kind { kNone, kOrdinal, kText, kBad } kind = kBad;
  uint16_t ordinal = 0;
  std::string low;  // the low byte of every unit, a NUL shown as '.'
  ByteView units;   // the text's UTF-16 units, without the terminator
};

// DLGITEMTEMPLATE and the variable fields behind it. A control cut by the
// end of its data holds what was read: `inside` is the fixed part, then the
// class, the title and the creation data in turn.
struct DLGITEMTEMPLATE {
  bool inside = false;
  uint64_t offset = 0;
  uint32_t style = 0, dwExtendedStyle = 0;
  uint16_t x = 0, y = 0, cx = 0, cy = 0, id = 0;
  DialogField windowClass, title;
  bool creation_read = false;  // the creation data's size, after the title
};

// DLGTEMPLATE and its variable fields; extended templates (DLGTEMPLATEEX)
// are recognised, not decoded. A template cut by the end of its data holds
// what was read before, `cut` set.
struct DLGTEMPLATE {
  uint64_t offset = 0;
  uint32_t ID = 0;  // the numeric name of its resource
  bool extended = false;
  bool inside = false;  // the fixed part
  uint32_t style = 0, dwExtendedStyle = 0;
  uint16_t cdit = 0, x = 0, y = 0, cx = 0, cy = 0;
  DialogField menu, windowClass, title;
  bool font = false;  // DS_SETFONT: a point size and a typeface follow the title
  bool font_read = false;
  uint16_t pointsize = 0;
  DialogField typeface;
  std::vector<DLGITEMTEMPLATE> items;
  bool cut = false;
};

class DialogSink {
 public:
  virtual ~DialogSink() = default;
  virtual void dialog(const DLGTEMPLATE& d) = 0;
};

// Every remembered dialog, in directory order.
void walk_dialogs(const ResourceTree& tree, DialogSink& sink);

// Printed with R after the tree.
void print_string_tables(const ResourceTree& tree);
void print_dialogs(const ResourceTree& tree);
