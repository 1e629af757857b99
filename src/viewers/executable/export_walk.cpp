// The export table of an image decoded: its directory, then one entry per
// function with every name that refers to it and the forwarder text where it
// has one.
#include <vector>

#include "viewers/executable/image_linkage.h"

namespace {

IMAGE_EXPORT_DIRECTORY decode_export_directory(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  return placed(off, read_record<IMAGE_EXPORT_DIRECTORY>(walk, [](ByteReader& r, IMAGE_EXPORT_DIRECTORY& d) {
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
                }));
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
  FileText text(uint32_t rva) const { return file_text(file, offset(rva)); }
  ExportName name(uint32_t rva) const { return ExportName{rva, file_text(file, offset(rva))}; }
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

}  // namespace

bool walk_exports(const PeHeaders& h, ExportSink& sink) {
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_EXPORT);
  if (dir.VirtualAddress == 0) return false;
  ExportView x{h, h.file, image_section_of_rva(dir.VirtualAddress, h)};
  if (!x.section.inside) return false;
  ExportTable table;
  table.directory = decode_export_directory(h.file, x.offset(dir.VirtualAddress));
  const IMAGE_EXPORT_DIRECTORY& d = table.directory;
  if (!d.inside) return false;
  table.name = x.text(d.Name);
  sink.table(table);
  NamesByFunction g = group_names(x, d);
  ByteReader functions(h.file, x.offset(d.AddressOfFunctions));
  uint64_t names_at = x.offset(d.AddressOfNames);
  uint64_t forward_end = uint64_t{dir.VirtualAddress} + dir.Size;
  ExportEntry e;
  for (uint32_t i = 0; i < d.NumberOfFunctions; ++i) {
    e.offset = functions.offset();
    e.rva = functions.le32();
    if (functions.failed()) break;  // the table ends where the file does
    if (e.rva == 0) continue;
    e.Ordinal = i + d.Base;
    e.names.clear();
    if (i < 65536)
      for (uint32_t k = g.start[i]; k < g.start[i + 1]; ++k)
        e.names.push_back(x.name(le32(h.file, names_at + 4ull * g.names[k])));
    // A forwarder's text lies inside the directory: [RVA, RVA + Size), so a
    // directory of Size 0 has none.
    e.forwarder = dir.VirtualAddress <= e.rva && e.rva < forward_end;
    e.forward = e.forwarder ? x.text(e.rva) : FileText();
    sink.entry(e);
  }
  return true;
}
