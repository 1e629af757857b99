// The location block of a shell link (the published LinkInfo): its header
// words, the local volume table, the network volume table and the two path
// strings. The tables and strings are found by offsets from the block's
// start; each is checked against the block and the file before it is read.
#include <cstring>

#include "kit/formatters.h"
#include "kit/heap_block.h"
#include "kit/output.h"
#include "viewers/other/lnk/lnk_parts.h"
#include "viewers/other/lnk/lnk_records.h"

namespace {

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

void volume_table(ByteView file, const LinkInfo& h, const VolumeID& v) {
  if (h.LinkInfoFlags & kVolumeIDAndLocalBasePath)
    out_message("Local Volume Table - Should be valid since bit 0 is set ...\r\n");
  else
    out_message("Local Volume Table - Random garbage since bit 0 is clear!\r\n");
  if (!v.fits) {
    out_message("WARNING: Local Volume Table does not fit in the location block!\r\n");
    return;
  }
  print_hex_text(file, v.offset, VolumeID::kSize, true);
  out_text("\r\n");
  out_message("Local Volume length %d ...\r\n", static_cast<int32_t>(v.VolumeIDSize));
  out_message("Fixed Disk Type %d ...\r\n", static_cast<int32_t>(v.DriveType));
  char serial[96] = "";
  hex_block_text(serial, sizeof serial, file, v.offset + 8, 4, 0);
  out_message("Volume Serial [%s] ...\r\n", serial);
  out_message("Offset to Label %d ...\r\n", static_cast<int32_t>(v.VolumeLabelOffset));
}

void network_table(ByteView file, const LinkInfo& h, const CommonNetworkRelativeLink& n) {
  if (h.LinkInfoFlags & kCommonNetworkRelativeLinkAndPathSuffix)
    out_message("Network Volume Table - Should be valid since bit 1 is set ...\r\n");
  else
    out_message("Network Volume Table - Random garbage, since bit 1 is clear!\r\n");
  if (!n.fits) {
    out_message("WARNING: Network Volume Table does not fit in the location block!\r\n");
    return;
  }
  print_hex_text(file, n.offset, CommonNetworkRelativeLink::kSize, false);
  out_text(" - NET\r\n");
}

// A path string: its 16-bit length at the pointer, then the padded hex text
// of that many bytes from the pointer (cut to the file). False, after the
// out-of-range line, when the length field is not in the file.
bool path_string(ByteView file, const LinkPath& p) {
  if (!p.in_file) {
    out_message("POINTER BEYOND FILE MAXIMUM!\r\n");
    return false;
  }
  out_message("String length %d ...\r\n", p.length);
  if (p.cut != 0) {
    print_hex_text(file, p.offset, p.cut, true);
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

void lnk_location(ByteView file, const LinkLocation& l) {
  const LinkInfo& h = l.info;
  print_header(file, h.offset, h);
  volume_table(file, h, l.volume);
  network_table(file, h, l.network);

  out_message("Offset to path %u ...\r\n", h.LocalBasePathOffset);
  path_string(file, l.LocalBasePath);

  out_message("Offset to final path %u ... COMMENT?\r\n", h.CommonPathSuffixOffset);
  if (!path_string(file, l.CommonPathSuffix)) return;
  if (l.CommonPathSuffix.cut > 4) final_path_text(file, l.CommonPathSuffix.offset, l.CommonPathSuffix.cut);
}
