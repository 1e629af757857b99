// The records of a shell link as the viewer decodes them, each with
// `offset`, where it lies in the file: the header, the item list, the
// location block (LinkInfo) with its volume and network tables and path
// strings, the string data and the extra data blocks. The printers and the
// JSON form both take these records.
#pragma once

#include <cstdint>

#include "kit/byteview.h"

// The fixed header, 76 bytes at 0.
struct ShellLinkHeader {
  static constexpr uint64_t kSize = 0x4C;
  uint64_t offset = 0;
  uint32_t HeaderSize = 0;
  uint8_t LinkCLSID[16] = {};
  uint32_t LinkFlags = 0;
  uint32_t FileAttributes = 0;
  uint64_t CreationTime = 0;
  uint64_t AccessTime = 0;
  uint64_t WriteTime = 0;
  uint32_t FileSize = 0;
  int32_t IconIndex = 0;
  uint32_t ShowCommand = 0;
  uint16_t HotKey = 0;
  uint16_t Reserved1 = 0;
  uint32_t Reserved2 = 0;
  uint32_t Reserved3 = 0;
};
ShellLinkHeader decode_link_header(ByteView file);

// The words from 76 to 91 that the header lines show after the header:
// IDListSize, then the first item's size and the words of its data.
struct LinkHeaderTail {
  static constexpr uint64_t kAt = 76;
  uint16_t IDListSize = 0;
  uint16_t ItemIDSize = 0;
  uint16_t word80 = 0;
  uint32_t dword82 = 0;
  uint32_t dword86 = 0;
  uint16_t word90 = 0;
};
LinkHeaderTail decode_header_tail(ByteView file);

// One item of the LinkTargetIDList: its ItemIDSize (which counts the size
// field itself) and the bytes it covers, cut to the file.
struct ItemID {
  uint64_t offset = 0;
  uint16_t ItemIDSize = 0;
  uint64_t length = 0;
};

// The location block's header words (the published LinkInfo).
struct LinkInfo {
  static constexpr uint64_t kHeaderWords = 28;
  uint64_t offset = 0;
  uint32_t LinkInfoSize = 0;
  uint32_t LinkInfoHeaderSize = 0;
  uint32_t LinkInfoFlags = 0;
  uint32_t VolumeIDOffset = 0;
  uint32_t LocalBasePathOffset = 0;
  uint32_t CommonNetworkRelativeLinkOffset = 0;
  uint32_t CommonPathSuffixOffset = 0;
};
LinkInfo decode_link_info(ByteView file, uint64_t block);

// LinkInfoFlags
constexpr uint32_t kVolumeIDAndLocalBasePath = 0x01;
constexpr uint32_t kCommonNetworkRelativeLinkAndPathSuffix = 0x02;

// The volume table at VolumeIDOffset: `fits` when its fixed part and its
// declared size lie inside the location block and its label offset inside
// the table.
struct VolumeID {
  static constexpr uint64_t kSize = 16;
  uint64_t offset = 0;
  bool fits = false;
  uint32_t VolumeIDSize = 0;
  uint32_t DriveType = 0;
  uint32_t DriveSerialNumber = 0;
  uint32_t VolumeLabelOffset = 0;
  ByteView VolumeLabel;  // up to its NUL, inside the table
};

// The network table at CommonNetworkRelativeLinkOffset, fitted as the
// volume table is.
struct CommonNetworkRelativeLink {
  static constexpr uint64_t kSize = 20;
  uint64_t offset = 0;
  bool fits = false;
  uint32_t CommonNetworkRelativeLinkSize = 0;
  uint32_t CommonNetworkRelativeLinkFlags = 0;
  uint32_t NetNameOffset = 0;
  uint32_t DeviceNameOffset = 0;
  uint32_t NetworkProviderType = 0;
  ByteView NetName;  // up to its NUL, inside the table
};

// A path string as the viewer reads it: the 16-bit length at the pointer,
// and the bytes from the pointer that it covers, cut to the file; `text` is
// the published reading, the bytes up to the first NUL inside the location
// block. `in_file` is false when the length is not in the file.
struct LinkPath {
  uint64_t offset = 0;
  bool in_file = false;
  uint16_t length = 0;
  uint64_t cut = 0;
  ByteView text;
};

// The location block with its parts.
struct LinkLocation {
  LinkInfo info;
  VolumeID volume;
  CommonNetworkRelativeLink network;
  LinkPath LocalBasePath;
  LinkPath CommonPathSuffix;
};
LinkLocation decode_location(ByteView file, uint64_t block);

// One string of the string data: CountCharacters, then that many characters
// (UTF-16LE when LinkFlags has IsUnicode); `chars` is cut to the file.
struct StringDataItem {
  const char* name = "";  // NAME_STRING, RELATIVE_PATH, ...
  uint64_t offset = 0;
  uint16_t CountCharacters = 0;
  bool unicode = false;
  ByteView chars;
};

// One block of the extra data: its BlockSize and BlockSignature.
struct ExtraDataBlock {
  uint64_t offset = 0;
  uint32_t BlockSize = 0;
  uint32_t BlockSignature = 0;
};

// The block name of a signature ("ConsoleDataBlock", ...), or null.
const char* extra_block_name(uint32_t signature);

// The string data and the extra data, which follow the location block (or
// the item list when LinkFlags lacks HasLinkInfo): `at` is where the string
// data starts. Each string and each block goes to the callback in file
// order; the extra data ends at a block size below 4 or at the end of the
// file. Returns where the walk stopped.

constexpr const char* kStringDataNames[] = {"NAME_STRING", "RELATIVE_PATH", "WORKING_DIR", "COMMAND_LINE_ARGUMENTS",
                                            "ICON_LOCATION"};
constexpr uint32_t kHasName = 0x04;  // the first of the five string flags, one bit each
constexpr uint32_t kIsUnicode = 0x80;
constexpr uint32_t kTerminalBlock = 4;

template <typename OnString, typename OnBlock>
uint64_t walk_link_tail(ByteView file, uint32_t flags, uint64_t at, OnString&& on_string, OnBlock&& on_block) {
  for (int k = 0; k < 5; ++k) {
    if ((flags & (kHasName << k)) == 0) continue;
    StringDataItem s;
    s.name = kStringDataNames[k];
    s.offset = at;
    s.unicode = (flags & kIsUnicode) != 0;
    ByteReader r(file, at);
    s.CountCharacters = r.le16();
    if (r.failed()) return at;
    const uint64_t bytes = uint64_t{s.CountCharacters} * (s.unicode ? 2 : 1);
    const ByteView rest = file.from(at + 2);
    s.chars = rest.sub(0, bytes < rest.size ? bytes : rest.size);
    on_string(s);
    if (s.chars.size < bytes) return file.size;
    at += 2 + bytes;
  }
  // Every block moves the walk on by at least 4 bytes, so it ends.
  while (file.has(at, 4)) {
    ExtraDataBlock b;
    b.offset = at;
    ByteReader r(file, at);
    b.BlockSize = r.le32();
    if (b.BlockSize < kTerminalBlock) break;
    b.BlockSignature = r.le32();
    on_block(b);
    if (!file.has(at, b.BlockSize)) return file.size;
    at += b.BlockSize;
  }
  return at;
}
