// The export table of an image: its directory, then one line per function
// with every name that refers to it and the forwarder text where it has one.
#include <vector>

#include "driver/output.h"
#include "viewers/executable/image_print.h"

namespace {

struct IMAGE_EXPORT_DIRECTORY {
  static constexpr uint64_t kSize = 40;
  bool inside = false;
  uint32_t Characteristics = 0, TimeDateStamp = 0;
  uint16_t MajorVersion = 0, MinorVersion = 0;
  uint32_t Name = 0, Base = 0, NumberOfFunctions = 0, NumberOfNames = 0;
  uint32_t AddressOfFunctions = 0, AddressOfNames = 0, AddressOfNameOrdinals = 0;
};

IMAGE_EXPORT_DIRECTORY decode_export_directory(ByteView file, uint64_t off) {
  IMAGE_EXPORT_DIRECTORY d;
  ByteView v = file.sub(off, IMAGE_EXPORT_DIRECTORY::kSize);
  if (v.empty()) return d;
  d.inside = true;
  d.Characteristics = le32(v, 0);
  d.TimeDateStamp = le32(v, 4);
  d.MajorVersion = le16(v, 8);
  d.MinorVersion = le16(v, 10);
  d.Name = le32(v, 12);
  d.Base = le32(v, 16);
  d.NumberOfFunctions = le32(v, 20);
  d.NumberOfNames = le32(v, 24);
  d.AddressOfFunctions = le32(v, 28);
  d.AddressOfNames = le32(v, 32);
  d.AddressOfNameOrdinals = le32(v, 36);
  return d;
}

// Every RVA of the table is placed through the section of the directory.
struct ExportView {
  ByteView file;
  IMAGE_SECTION_HEADER section;
  uint64_t offset(uint32_t rva) const { return section_rva_to_offset(section, rva); }
  FileText text(uint32_t rva) const {
    FileText t = file_text(file, offset(rva));
    return t.ptr ? t : bad_rva_text(rva);
  }
};

// The name indexes of each function, in name-table order: the names grouped
// by the 16-bit function index of the ordinal table (a counting sort), so
// that the walk over the functions finds its names without a search.
struct NamesByFunction {
  std::vector<uint32_t> start;  // 65537 bounds into `names`
  std::vector<uint32_t> names;
};

NamesByFunction group_names(const ExportView& x, const IMAGE_EXPORT_DIRECTORY& d) {
  NamesByFunction g;
  uint64_t names = x.offset(d.AddressOfNames), ords = x.offset(d.AddressOfNameOrdinals);
  uint32_t n = 0;
  while (n < d.NumberOfNames && names != kNoOffset && ords != kNoOffset && x.file.has(names + 4ull * n, 4) &&
         x.file.has(ords + 2ull * n, 2))
    ++n;  // the tables end where the file does
  g.start.assign(65537, 0);
  for (uint32_t j = 0; j < n; ++j) ++g.start[le16(x.file, ords + 2ull * j) + 1u];
  for (size_t i = 1; i < g.start.size(); ++i) g.start[i] += g.start[i - 1];
  g.names.resize(n);
  std::vector<uint32_t> fill(g.start.begin(), g.start.end() - 1);
  for (uint32_t j = 0; j < n; ++j) g.names[fill[le16(x.file, ords + 2ull * j)]++] = j;
  return g;
}

void print_export_heading(const ExportView& x, const IMAGE_EXPORT_DIRECTORY& d) {
  FileText name = x.text(d.Name);
  out_text("exports table:\n\n");
  out_message("  Name:            %.*s\n", name.len, name.ptr);
  out_message("  Characteristics: %08X\n", d.Characteristics);
  out_message("  TimeDateStamp:   %08X -> %s", d.TimeDateStamp, stamp_text(d.TimeDateStamp));
  out_message("  Version:         %u.%02u\n", d.MajorVersion, d.MinorVersion);
  out_message("  Ordinal base:    %08X\n", d.Base);
  out_message("  # of functions:  %08X\n", d.NumberOfFunctions);
  out_message("  # of Names:      %08X\n", d.NumberOfNames);
  out_text("\n  Entry Pt  Ordn  Name\n");
}

}  // namespace

void print_exports(const PeHeaders& h) {
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, 0);
  if (dir.VirtualAddress == 0) return;
  ExportView x{h.file, image_section_of_rva(dir.VirtualAddress, h)};
  if (!x.section.inside) return;
  IMAGE_EXPORT_DIRECTORY d = decode_export_directory(h.file, x.offset(dir.VirtualAddress));
  if (!d.inside) return;
  print_export_heading(x, d);
  NamesByFunction g = group_names(x, d);
  uint64_t functions = x.offset(d.AddressOfFunctions);
  uint64_t forward_end = uint64_t{dir.VirtualAddress} + dir.Size;
  for (uint32_t i = 0; i < d.NumberOfFunctions; ++i) {
    if (functions == kNoOffset || !h.file.has(functions + 4ull * i, 4)) break;
    uint32_t entry = le32(h.file, functions + 4ull * i);
    if (entry == 0) continue;
    out_message("  %08X  %4u", entry, i + d.Base);
    if (i < 65536)
      for (uint32_t k = g.start[i]; k < g.start[i + 1]; ++k) {
        FileText name = x.text(le32(h.file, x.offset(d.AddressOfNames) + 4ull * g.names[k]));
        out_message("  %.*s", name.len, name.ptr);
      }
    if (dir.VirtualAddress <= entry && entry <= forward_end) {
      FileText to = x.text(entry);
      out_message(" (forwarder -> %.*s)", to.len, to.ptr);
    }
    out_text("\n");
  }
}
