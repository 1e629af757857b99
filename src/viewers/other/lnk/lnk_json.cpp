// The JSON form of a shell link: the header under its published field
// names, the text runs, the item list, the location block with its volume
// and network tables and path strings, the string data and the extra data
// blocks, each with its offset. The location block is where the text finds
// it: 2 bytes after the end of the item walk, when LinkFlags has HasLinkInfo.
#include <cstdio>

#include "kit/json.h"
#include "viewers/other/lnk/lnk_parts.h"

namespace {

constexpr uint32_t kHasLinkInfo = 0x02;

void clsid_text(JsonOut& j, const uint8_t (&g)[16]) {
  // Data1, Data2 and Data3 little-endian, the rest as stored.
  char text[40];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", g[3], g[2],
                g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
  j.field_text("LinkCLSID", text);
}

void header(JsonOut& j, const ShellLinkHeader& h) {
  j.key("header");
  j.begin_object();
  j.field("offset", h.offset);
  j.field("HeaderSize", h.HeaderSize);
  clsid_text(j, h.LinkCLSID);
  j.field("LinkFlags", h.LinkFlags);
  j.field("FileAttributes", h.FileAttributes);
  j.field("CreationTime", h.CreationTime);
  j.field("AccessTime", h.AccessTime);
  j.field("WriteTime", h.WriteTime);
  j.field("FileSize", h.FileSize);
  j.field("IconIndex", h.IconIndex);
  j.field("ShowCommand", h.ShowCommand);
  j.field("HotKey", h.HotKey);
  j.field("Reserved1", h.Reserved1);
  j.field("Reserved2", h.Reserved2);
  j.field("Reserved3", h.Reserved3);
  j.end_object();
}

void text_runs(JsonOut& j, ByteView file) {
  j.key("text_runs");
  j.begin_object();
  j.key("ascii");
  j.begin_array();
  walk_ascii_runs(file, [&](uint64_t at, uint64_t length) {
    j.begin_object();
    j.field("offset", at);
    j.field_text("text", file.sub(at, length));
    j.end_object();
  });
  j.end_array();
  j.key("utf16");
  j.begin_array();
  walk_utf16_runs(file, [&](uint64_t at, uint64_t units) {
    j.begin_object();
    j.field("offset", at);
    j.field("units", units);
    j.field_utf16le("text", file.sub(at, 2 * units));
    j.end_object();
  });
  j.end_array();
  j.end_object();
}

// The item list; false when the walk ran off the end of the file.
bool items(JsonOut& j, ByteView file, const ShellLinkHeader& h, uint64_t* stop) {
  j.key("LinkTargetIDList");
  if ((h.LinkFlags & kHasIdList) == 0) {
    j.null();
    return lnk_walk_items(file, h.LinkFlags, stop, [](const ItemID&) {});
  }
  j.begin_object();
  j.field("offset", LinkHeaderTail::kAt);
  j.field("IDListSize", decode_header_tail(file).IDListSize);
  j.key("items");
  j.begin_array();
  const bool whole = lnk_walk_items(file, h.LinkFlags, stop, [&](const ItemID& item) {
    j.begin_object();
    j.field("offset", item.offset);
    j.field("ItemIDSize", item.ItemIDSize);
    j.field("length", item.length);
    j.end_object();
  });
  j.end_array();
  if (whole) j.field("end", *stop);
  j.end_object();
  return whole;
}

void path(JsonOut& j, const char* name, const LinkPath& p) {
  j.key(name);
  j.begin_object();
  j.field("offset", p.offset);
  j.field("in_file", p.in_file);
  if (p.in_file) {
    j.field("length", p.length);
    j.field("bytes", p.cut);
    j.field_text("text", p.text);
  } else {
    j.diagnostic(p.offset, "POINTER BEYOND FILE MAXIMUM!");
  }
  j.end_object();
}

void volume(JsonOut& j, const VolumeID& v) {
  j.key("VolumeID");
  if (!v.fits) {
    j.null();
    j.diagnostic(v.offset, "WARNING: Local Volume Table does not fit in the location block!");
    return;
  }
  j.begin_object();
  j.field("offset", v.offset);
  j.field("VolumeIDSize", v.VolumeIDSize);
  j.field("DriveType", v.DriveType);
  j.field("DriveSerialNumber", v.DriveSerialNumber);
  j.field("VolumeLabelOffset", v.VolumeLabelOffset);
  j.field_text("VolumeLabel", v.VolumeLabel);
  j.end_object();
}

void network(JsonOut& j, const CommonNetworkRelativeLink& n) {
  j.key("CommonNetworkRelativeLink");
  if (!n.fits) {
    j.null();
    j.diagnostic(n.offset, "WARNING: Network Volume Table does not fit in the location block!");
    return;
  }
  j.begin_object();
  j.field("offset", n.offset);
  j.field("CommonNetworkRelativeLinkSize", n.CommonNetworkRelativeLinkSize);
  j.field("CommonNetworkRelativeLinkFlags", n.CommonNetworkRelativeLinkFlags);
  j.field("NetNameOffset", n.NetNameOffset);
  j.field("DeviceNameOffset", n.DeviceNameOffset);
  j.field("NetworkProviderType", n.NetworkProviderType);
  j.field_text("NetName", n.NetName);
  j.end_object();
}

void location(JsonOut& j, const LinkLocation& l) {
  const LinkInfo& h = l.info;
  j.begin_object();
  j.field("offset", h.offset);
  j.field("LinkInfoSize", h.LinkInfoSize);
  j.field("LinkInfoHeaderSize", h.LinkInfoHeaderSize);
  j.field("LinkInfoFlags", h.LinkInfoFlags);
  j.field("VolumeIDOffset", h.VolumeIDOffset);
  j.field("LocalBasePathOffset", h.LocalBasePathOffset);
  j.field("CommonNetworkRelativeLinkOffset", h.CommonNetworkRelativeLinkOffset);
  j.field("CommonPathSuffixOffset", h.CommonPathSuffixOffset);
  // The tables and the base path are there when LinkInfoFlags say so (the
  // text shows them either way, as garbage when the flag is clear).
  const bool local = (h.LinkInfoFlags & kVolumeIDAndLocalBasePath) != 0;
  const bool remote = (h.LinkInfoFlags & kCommonNetworkRelativeLinkAndPathSuffix) != 0;
  if (local) {
    volume(j, l.volume);
    path(j, "LocalBasePath", l.LocalBasePath);
  } else {
    j.field_null("VolumeID");
    j.field_null("LocalBasePath");
  }
  if (remote)
    network(j, l.network);
  else
    j.field_null("CommonNetworkRelativeLink");
  path(j, "CommonPathSuffix", l.CommonPathSuffix);
  j.end_object();
}

// The string data and the extra data from `at`.
void tail(JsonOut& j, ByteView file, uint32_t flags, uint64_t at) {
  j.key("StringData");
  j.begin_array();
  bool strings_open = true;
  auto close_strings = [&] {
    if (!strings_open) return;
    j.end_array();
    j.key("ExtraData");
    j.begin_array();
    strings_open = false;
  };
  walk_link_tail(
      file, flags, at,
      [&](const StringDataItem& s) {
        j.begin_object();
        j.field_text("name", s.name);
        j.field("offset", s.offset);
        j.field("CountCharacters", s.CountCharacters);
        j.field("unicode", s.unicode);
        if (s.unicode)
          j.field_utf16le("String", s.chars);
        else
          j.field_text("String", s.chars);
        j.end_object();
      },
      [&](const ExtraDataBlock& b) {
        close_strings();
        j.begin_object();
        j.field("offset", b.offset);
        j.field("BlockSize", b.BlockSize);
        j.field("BlockSignature", b.BlockSignature);
        const char* name = extra_block_name(b.BlockSignature);
        if (name != nullptr)
          j.field_text("name", name);
        else
          j.field_null("name");
        j.end_object();
      });
  close_strings();
  j.end_array();
}

}  // namespace

void lnk_json(ByteView file, const ShellLinkHeader& h) {
  JsonOut& j = json();
  j.take("lnk");
  header(j, h);
  text_runs(j, file);
  uint64_t stop = 0;
  const bool whole = items(j, file, h, &stop);
  // (The text reads a location block there whatever the flags say, and
  // calls it garbage when they say there is none: here it is left out.)
  const bool located = whole && (h.LinkFlags & kHasLinkInfo) != 0 && lnk_has_location(file, stop);
  j.key("LinkInfo");
  if (located)
    location(j, decode_location(file, stop + 2));
  else
    j.null();
  // The string data follows the location block when the flags say there is
  // one, else the item list.
  uint64_t at = stop + 2;
  if (whole && (h.LinkFlags & kHasLinkInfo) != 0 && file.has(at, 4)) at += le32(file, at);
  if (whole) {
    tail(j, file, h.LinkFlags, at);
  } else {
    j.key("StringData");
    j.begin_array();
    j.end_array();
    j.key("ExtraData");
    j.begin_array();
    j.end_array();
  }
}
