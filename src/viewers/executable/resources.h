// The resource directory of an image as the printers of the resource tree,
// the string tables and the dialogs share it: the published records, the
// bytes of the resource section, and the lists the tree walk remembers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/byteview.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/pe_records.h"

struct IMAGE_RESOURCE_DIRECTORY {
  static constexpr uint64_t kSize = 16;
  bool inside = false;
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
  uint32_t Name = 0, OffsetToData = 0;
  bool named() const { return (Name & kHighBit) != 0; }
  bool subdirectory() const { return (OffsetToData & kHighBit) != 0; }
  uint32_t offset() const { return OffsetToData & ~kHighBit; }
};

struct IMAGE_RESOURCE_DATA_ENTRY {
  static constexpr uint64_t kSize = 16;
  bool inside = false;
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
  ByteView rsrc;
  ResourceList strings;  // the ID entries of the STRING type directory
  ResourceList dialogs;  // the ID entries of the DIALOG type directory
};

IMAGE_RESOURCE_DIRECTORY decode_resource_directory(ByteView rsrc, uint64_t off);
IMAGE_RESOURCE_DIRECTORY_ENTRY decode_resource_entry(ByteView rsrc, uint64_t off);
IMAGE_RESOURCE_DATA_ENTRY decode_resource_data_entry(ByteView rsrc, uint64_t off);

// The data of the k-th remembered entry: the first entry of the language
// directory it leads to, translated through the section table, and cut at
// its Size and at the end of the file. `id` is the entry's numeric name.
// False when any step cannot be taken.
bool resource_list_data(const ResourceTree& tree, const ResourceList& list, uint32_t k, uint32_t* id, ByteView* data);

// The name of a resource type by its numeric ID ("%X" in `buf` above 22).
const char* res_type_name(uint32_t id, char* buf, size_t size);
// The text of an entry's Name: a name string of the tree (cut to size - 1
// bytes), else the ID in hex.
const char* res_name_text(uint32_t name, ByteView rsrc, char* buf, size_t size);

// Printed with R after the tree.
void print_string_tables(const ResourceTree& tree);
void print_dialogs(const ResourceTree& tree);
