// The decoders of the shell link's records, each reading its fields in file
// order.
#include "viewers/other/lnk/lnk_records.h"

#include <cstring>
#include <initializer_list>

#include "kit/names.h"
#include "kit/record.h"

namespace {

constexpr NameRow kExtraBlocks[] = {
    {0xA0000001, "EnvironmentVariableDataBlock"},
    {0xA0000002, "ConsoleDataBlock"},
    {0xA0000003, "TrackerDataBlock"},
    {0xA0000004, "ConsoleFEDataBlock"},
    {0xA0000005, "SpecialFolderDataBlock"},
    {0xA0000006, "DarwinDataBlock"},
    {0xA0000007, "IconEnvironmentDataBlock"},
    {0xA0000008, "ShimDataBlock"},
    {0xA0000009, "PropertyStoreDataBlock"},
    {0xA000000B, "KnownFolderDataBlock"},
    {0xA000000C, "VistaAndAboveIDListDataBlock"},
};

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

// The bytes at `at` of `view` up to the first NUL or the view's end.
ByteView up_to_nul(ByteView view, uint64_t at) {
  const ByteView rest = view.from(at);
  const void* nul = rest.size != 0 ? std::memchr(rest.ptr, 0, rest.size) : nullptr;
  return nul != nullptr ? rest.sub(0, static_cast<uint64_t>(static_cast<const uint8_t*>(nul) - rest.ptr)) : rest;
}

VolumeID decode_volume(ByteView info, uint64_t block, uint32_t off) {
  VolumeID v;
  v.offset = block + off;
  v.fits = table_fits(info, off, VolumeID::kSize, {12});
  if (!v.fits) return v;
  ByteReader r(info, off);
  v.VolumeIDSize = r.le32();
  v.DriveType = r.le32();
  v.DriveSerialNumber = r.le32();
  v.VolumeLabelOffset = r.le32();
  v.VolumeLabel = up_to_nul(info.sub(off, v.VolumeIDSize), v.VolumeLabelOffset);
  return v;
}

CommonNetworkRelativeLink decode_network(ByteView info, uint64_t block, uint32_t off) {
  CommonNetworkRelativeLink n;
  n.offset = block + off;
  n.fits = table_fits(info, off, CommonNetworkRelativeLink::kSize, {8, 12});
  if (!n.fits) return n;
  ByteReader r(info, off);
  n.CommonNetworkRelativeLinkSize = r.le32();
  n.CommonNetworkRelativeLinkFlags = r.le32();
  n.NetNameOffset = r.le32();
  n.DeviceNameOffset = r.le32();
  n.NetworkProviderType = r.le32();
  n.NetName = up_to_nul(info.sub(off, n.CommonNetworkRelativeLinkSize), n.NetNameOffset);
  return n;
}

LinkPath decode_path(ByteView file, ByteView info, uint64_t block, uint32_t off) {
  LinkPath p;
  p.offset = block + off;
  if (!file.has(p.offset, 2)) return p;
  p.in_file = true;
  p.length = le16(file, p.offset);
  const uint64_t left = file.size - p.offset;
  p.cut = p.length < left ? p.length : left;
  if (info.has(off, 0)) p.text = up_to_nul(info, off);
  return p;
}

}  // namespace

ShellLinkHeader decode_link_header(ByteView file) {
  ShellLinkHeader h;
  ByteReader r(file.sub(0, ShellLinkHeader::kSize));
  h.HeaderSize = r.le32();
  for (uint8_t& b : h.LinkCLSID) b = r.u8();
  h.LinkFlags = r.le32();
  h.FileAttributes = r.le32();
  h.CreationTime = r.le64();
  h.AccessTime = r.le64();
  h.WriteTime = r.le64();
  h.FileSize = r.le32();
  h.IconIndex = static_cast<int32_t>(r.le32());
  h.ShowCommand = r.le32();
  h.HotKey = r.le16();
  h.Reserved1 = r.le16();
  h.Reserved2 = r.le32();
  h.Reserved3 = r.le32();
  return h;
}

LinkHeaderTail decode_header_tail(ByteView file) {
  LinkHeaderTail t;
  ByteReader r(file, LinkHeaderTail::kAt);
  t.IDListSize = r.le16();
  t.ItemIDSize = r.le16();
  t.word80 = r.le16();
  t.dword82 = r.le32();
  t.dword86 = r.le32();
  t.word90 = r.le16();
  return t;
}

LinkInfo decode_link_info(ByteView file, uint64_t block) {
  ByteReader r(file, block);
  LinkInfo h;
  h.offset = block;
  h.LinkInfoSize = r.le32();
  h.LinkInfoHeaderSize = r.le32();
  h.LinkInfoFlags = r.le32();
  h.VolumeIDOffset = r.le32();
  h.LocalBasePathOffset = r.le32();
  h.CommonNetworkRelativeLinkOffset = r.le32();
  h.CommonPathSuffixOffset = r.le32();
  return h;
}

LinkLocation decode_location(ByteView file, uint64_t block) {
  LinkLocation l;
  l.info = decode_link_info(file, block);
  const ByteView info = record_bytes(file, block, l.info.LinkInfoSize);
  l.volume = decode_volume(info, block, l.info.VolumeIDOffset);
  l.network = decode_network(info, block, l.info.CommonNetworkRelativeLinkOffset);
  l.LocalBasePath = decode_path(file, info, block, l.info.LocalBasePathOffset);
  l.CommonPathSuffix = decode_path(file, info, block, l.info.CommonPathSuffixOffset);
  return l;
}

const char* extra_block_name(uint32_t signature) { return name_of(kExtraBlocks, signature, nullptr); }
