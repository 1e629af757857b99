// The export table of an image: its directory, then one line per function
// with every name that refers to it and the forwarder text where it has one.
#include <vector>

#include "kit/output.h"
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
  ByteReader walk(file, off);
  return read_record<IMAGE_EXPORT_DIRECTORY>(walk, [](ByteReader& r, IMAGE_EXPORT_DIRECTORY& d) {
    d.Characteristics = r.le32();
    d.TimeDateStamp = r.le32();
    d.MajorVersion = r.le16();
    d.MinorVersion = r.le16();
    d.Name = r.le32();
    d.Base = r.le32();
    d.NumberOfFunctions = r.le32();
    d.NumberOfNames = r.le32();
    d.AddressOfFunctions = r.le32();
    d.AddressOfNames = r.le32();
    d.AddressOfNameOrdinals = r.le32();
  });
}

// Every RVA of the table is placed through the section that holds it: the
// name, ordinal and address tables and the names may lie in other sections
// than the directory. An RVA that no section holds is placed through the
// directory's section, as it lies in the directory's neighbourhood if anywhere.
struct ExportView {
  const PeHeaders& h;
  ByteView file;
  IMAGE_SECTION_HEADER section;
  uint64_t offset(uint32_t rva) const {
    IMAGE_SECTION_HEADER own = image_section_of_rva(rva, h);
    return section_rva_to_offset(h, own.inside ? own : section, rva);
  }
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
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_EXPORT);
  if (dir.VirtualAddress == 0) return;
  ExportView x{h, h.file, image_section_of_rva(dir.VirtualAddress, h)};
  if (!x.section.inside) return;
  IMAGE_EXPORT_DIRECTORY d = decode_export_directory(h.file, x.offset(dir.VirtualAddress));
  if (!d.inside) return;
  print_export_heading(x, d);
  NamesByFunction g = group_names(x, d);
  ByteReader functions(h.file, x.offset(d.AddressOfFunctions));
  uint64_t names_at = x.offset(d.AddressOfNames);
  uint64_t forward_end = uint64_t{dir.VirtualAddress} + dir.Size;
  for (uint32_t i = 0; i < d.NumberOfFunctions; ++i) {
    uint32_t entry = functions.le32();
    if (functions.failed()) break;  // the table ends where the file does
    if (entry == 0) continue;
    out_message("  %08X  %4u", entry, i + d.Base);
    if (i < 65536)
      for (uint32_t k = g.start[i]; k < g.start[i + 1]; ++k) {
        FileText name = x.text(le32(h.file, names_at + 4ull * g.names[k]));
        out_message("  %.*s", name.len, name.ptr);
      }
    // A forwarder's text lies inside the directory: [RVA, RVA + Size), so a
    // directory of Size 0 has none.
    if (dir.VirtualAddress <= entry && entry < forward_end) {
      FileText to = x.text(entry);
      out_message(" (forwarder -> %.*s)", to.len, to.ptr);
    }
    out_text("\n");
  }
}
