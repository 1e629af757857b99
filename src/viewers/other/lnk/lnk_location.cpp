// The location block of a shell link (the published LinkInfo): its header
// words, the local volume table, the network volume table and the two path
// strings. The tables and strings are found by offsets from the block's
// start; each is checked against the block and the file before it is read.
#include <cstring>
#include <initializer_list>

#include "kit/formatters.h"
#include "kit/heap_block.h"
#include "kit/output.h"
#include "kit/record.h"
#include "viewers/other/lnk/lnk_parts.h"

namespace {

struct LinkInfo {
  static constexpr uint64_t kHeaderWords = 28;
  uint32_t LinkInfoSize = 0;
  uint32_t LinkInfoHeaderSize = 0;
  uint32_t LinkInfoFlags = 0;
  uint32_t VolumeIDOffset = 0;
  uint32_t LocalBasePathOffset = 0;
  uint32_t CommonNetworkRelativeLinkOffset = 0;
  uint32_t CommonPathSuffixOffset = 0;
};

// LinkInfoFlags
constexpr uint32_t kVolumeIDAndLocalBasePath = 0x01;
constexpr uint32_t kCommonNetworkRelativeLinkAndPathSuffix = 0x02;

// The fixed parts of the two tables that the viewer prints.
constexpr uint64_t kVolumeIdBytes = 16;
constexpr uint64_t kNetworkLinkBytes = 20;

LinkInfo decode_link_info(ByteView file, uint64_t block) {
  ByteReader r(file, block);
  LinkInfo h;
  h.LinkInfoSize = r.le32();
  h.LinkInfoHeaderSize = r.le32();
  h.LinkInfoFlags = r.le32();
  h.VolumeIDOffset = r.le32();
  h.LocalBasePathOffset = r.le32();
  h.CommonNetworkRelativeLinkOffset = r.le32();
  h.CommonPathSuffixOffset = r.le32();
  return h;
}

void print_header(ByteView file, uint64_t block, const LinkInfo& h) {
  out_message("File location info ...\r\n");
  print_hex_text(file, block, LinkInfo::kHeaderWords, true);
  out_text("\r\n");
  char flags[40] = "";
  bits_text(flags, sizeof flags, h.LinkInfoFlags);
  out_message("Structure length %d ...\r\n", static_cast<int32_t>(h.LinkInfoSize));
  out_message("Offset to end of Structure %u ...\r\n", h.LinkInfoHeaderSize);
  out_message("Flags %u (%s)...\r\n", h.LinkInfoFlags, flags);
  out_message("Offset to volume %u ...\r\n", h.VolumeIDOffset);
  out_message("Offset to path %u ...\r\n", h.LocalBasePathOffset);
  out_message("Offset to nw volume %u ...\r\n", h.CommonNetworkRelativeLinkOffset);
  out_message("Offset to final path %u ...\r\n", h.CommonPathSuffixOffset);
  if (h.LinkInfoSize == LinkInfo::kHeaderWords)
    out_message("Size of File Location Structure is as expected.(%d)\r\n", static_cast<int>(LinkInfo::kHeaderWords));
}

// A table at `off` of the block fits when its fixed part and its declared
// size lie inside the block (as far as the file holds it), and the offsets
// it holds point inside the table.
bool table_fits(ByteView block, uint64_t off, uint64_t fixed, std::initializer_list<uint64_t> inner) {
  if (!block.has(off, fixed)) return false;
  const uint64_t size = le32(block, off);
  if (size < fixed || !block.has(off, size)) return false;
  for (uint64_t at : inner)
    if (le32(block, off + at) >= size) return false;
  return true;
}

void volume_table(ByteView file, uint64_t block, ByteView info, const LinkInfo& h) {
  if (h.LinkInfoFlags & kVolumeIDAndLocalBasePath)
    out_message("Local Volume Table - Should be valid since bit 0 is set ...\r\n");
  else
    out_message("Local Volume Table - Random garbage since bit 0 is clear!\r\n");
  const uint64_t off = h.VolumeIDOffset;
  // VolumeIDSize, DriveType, DriveSerialNumber, VolumeLabelOffset
  if (!table_fits(info, off, kVolumeIdBytes, {12})) {
    out_message("WARNING: Local Volume Table does not fit in the location block!\r\n");
    return;
  }
  const uint64_t at = block + off;
  print_hex_text(file, at, kVolumeIdBytes, true);
  out_text("\r\n");
  out_message("Local Volume length %d ...\r\n", static_cast<int32_t>(le32(file, at)));
  out_message("Fixed Disk Type %d ...\r\n", static_cast<int32_t>(le32(file, at + 4)));
  char serial[96] = "";
  hex_block_text(serial, sizeof serial, file, at + 8, 4, 0);
  out_message("Volume Serial [%s] ...\r\n", serial);
  out_message("Offset to Label %d ...\r\n", static_cast<int32_t>(le32(file, at + 12)));
}

void network_table(ByteView file, uint64_t block, ByteView info, const LinkInfo& h) {
  if (h.LinkInfoFlags & kCommonNetworkRelativeLinkAndPathSuffix)
    out_message("Network Volume Table - Should be valid since bit 1 is set ...\r\n");
  else
    out_message("Network Volume Table - Random garbage, since bit 1 is clear!\r\n");
  const uint64_t off = h.CommonNetworkRelativeLinkOffset;
  // CommonNetworkRelativeLinkSize, its flags, NetNameOffset, DeviceNameOffset,
  // NetworkProviderType
  if (!table_fits(info, off, kNetworkLinkBytes, {8, 12})) {
    out_message("WARNING: Network Volume Table does not fit in the location block!\r\n");
    return;
  }
  print_hex_text(file, block + off, kNetworkLinkBytes, false);
  out_text(" - NET\r\n");
}

// A path string: its 16-bit length at the pointer, then the padded hex text
// of that many bytes from the pointer. False, after the out-of-range line,
// when the length field is not in the file; else *cut is the length cut to
// the file.
bool path_string(ByteView file, uint64_t at, uint64_t* cut) {
  if (!file.has(at, 2)) {
    out_message("POINTER BEYOND FILE MAXIMUM!\r\n");
    return false;
  }
  const uint16_t length = le16(file, at);
  out_message("String length %d ...\r\n", length);
  if (!file_span(file, at, length, cut)) return false;
  if (*cut != 0) {
    print_hex_text(file, at, *cut, true);
    out_text("\r\n");
  }
  return true;
}

// The final path read as UTF-16 text: the printable units from its start
// (one byte further when its first byte is 0), at most length / 2 of them.
void final_path_text(ByteView file, uint64_t at, uint64_t length) {
  if (u8(file, at) == 0) ++at;
  uint64_t units = 0;
  while (units < length / 2 && printable_unit(file, at + 2 * units)) ++units;
  if (units == 0) return;
  HeapBlock<char> work(static_cast<size_t>(units) * 3 + 1);
  utf16_to_utf8(file, at, units, work.get(), work.size());
  out_text(work.get());
  out_text("\r\n");
}

}  // namespace

void lnk_location(ByteView file, uint64_t block) {
  const LinkInfo h = decode_link_info(file, block);
  print_header(file, block, h);
  const ByteView info = record_bytes(file, block, h.LinkInfoSize);
  volume_table(file, block, info, h);
  network_table(file, block, info, h);

  uint64_t cut = 0;
  out_message("Offset to path %u ...\r\n", h.LocalBasePathOffset);
  path_string(file, block + h.LocalBasePathOffset, &cut);

  out_message("Offset to final path %u ... COMMENT?\r\n", h.CommonPathSuffixOffset);
  const uint64_t final_at = block + h.CommonPathSuffixOffset;
  if (!path_string(file, final_at, &cut)) return;
  if (cut > 4) final_path_text(file, final_at, cut);
}
