// The JSON form of a PE image: the DOS and NT headers, the file and optional
// headers, the data directory, the section table and the debug directory
// with the records it names; the tables of image_json_tables.cpp and the
// resource tree of image_json_resources.cpp in between, in the text's order.
#include "viewers/executable/image_json.h"

#include <cstdio>
#include <cstring>

#include "viewers/executable/coff_json.h"
#include "viewers/executable/debug_info.h"
#include "viewers/executable/image_linkage.h"
#include "viewers/executable/image_names.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"

namespace {

template <size_t N>
void write_words(const char* name, const uint16_t (&words)[N]) {
  json().key(name);
  json().begin_array();
  for (uint16_t w : words) json().value(w);
  json().end_array();
}

void write_optional_header(const IMAGE_OPTIONAL_HEADER& oh) {
  JsonOut& j = json();
  j.key("optional_header");
  j.begin_object();
  j.field("offset", oh.offset);
  j.field("Magic", oh.Magic);
  j.field("MajorLinkerVersion", oh.MajorLinkerVersion);
  j.field("MinorLinkerVersion", oh.MinorLinkerVersion);
  j.field("SizeOfCode", oh.SizeOfCode);
  j.field("SizeOfInitializedData", oh.SizeOfInitializedData);
  j.field("SizeOfUninitializedData", oh.SizeOfUninitializedData);
  j.field("AddressOfEntryPoint", oh.AddressOfEntryPoint);
  j.field("BaseOfCode", oh.BaseOfCode);
  if (!oh.pe32plus) j.field("BaseOfData", oh.BaseOfData);  // PE32+ has none
  j.field("ImageBase", oh.ImageBase);
  j.field("SectionAlignment", oh.SectionAlignment);
  j.field("FileAlignment", oh.FileAlignment);
  j.field("MajorOperatingSystemVersion", oh.MajorOperatingSystemVersion);
  j.field("MinorOperatingSystemVersion", oh.MinorOperatingSystemVersion);
  j.field("MajorImageVersion", oh.MajorImageVersion);
  j.field("MinorImageVersion", oh.MinorImageVersion);
  j.field("MajorSubsystemVersion", oh.MajorSubsystemVersion);
  j.field("MinorSubsystemVersion", oh.MinorSubsystemVersion);
  j.field("Win32VersionValue", oh.Win32VersionValue);
  j.field("SizeOfImage", oh.SizeOfImage);
  j.field("SizeOfHeaders", oh.SizeOfHeaders);
  j.field("CheckSum", oh.CheckSum);
  j.field("Subsystem", oh.Subsystem);
  j.field("DllCharacteristics", oh.DllCharacteristics);
  j.field("SizeOfStackReserve", oh.SizeOfStackReserve);
  j.field("SizeOfStackCommit", oh.SizeOfStackCommit);
  j.field("SizeOfHeapReserve", oh.SizeOfHeapReserve);
  j.field("SizeOfHeapCommit", oh.SizeOfHeapCommit);
  j.field("LoaderFlags", oh.LoaderFlags);
  j.field("NumberOfRvaAndSizes", oh.NumberOfRvaAndSizes);
  j.end_object();
}

void write_data_directory(const PeHeaders& h) {
  JsonOut& j = json();
  j.key("data_directory");
  j.begin_array();
  uint32_t i = 0;
  for (const IMAGE_DATA_DIRECTORY& d : data_directory_entries(h)) {
    j.begin_object();
    j.field("offset", d.offset);
    j.field("index", i);
    j.field_text("entry", data_directory_name(i++));
    j.field("VirtualAddress", d.VirtualAddress);
    j.field("Size", d.Size);
    j.end_object();
  }
  j.end_array();
}

// The 8 bytes of a section's Name, up to the first NUL.
std::string_view section_name(const IMAGE_SECTION_HEADER& s) { return std::string_view(s.Name, strnlen(s.Name, 8)); }

class SectionWriter : public SectionSink {
 public:
  void section(uint32_t number, const IMAGE_SECTION_HEADER& s) override {
    JsonOut& j = json();
    j.begin_object();
    j.field("offset", s.offset);
    j.field("number", number);
    j.field_text("Name", section_name(s));
    j.field("VirtualSize", s.Misc);
    j.field("VirtualAddress", s.VirtualAddress);
    j.field("SizeOfRawData", s.SizeOfRawData);
    j.field("PointerToRawData", s.PointerToRawData);
    j.field("PointerToRelocations", s.PointerToRelocations);
    j.field("PointerToLinenumbers", s.PointerToLinenumbers);
    j.field("NumberOfRelocations", s.NumberOfRelocations);
    j.field("NumberOfLinenumbers", s.NumberOfLinenumbers);
    j.field("Characteristics", s.Characteristics);
    j.end_object();
  }
  void blank(uint32_t /*number*/, uint64_t offset) override {
    json().diagnostic(offset, "WARNING: Aborting list on fully BLANK entry!");
  }
};

void write_sections(const PeHeaders& h) { write_section_table_json(h.file, h.sections, h.section_count); }

class DebugEntryWriter : public DebugEntrySink {
 public:
  explicit DebugEntryWriter(bool shown) : shown_(shown) {}
  void warning(uint64_t offset, const char* text) override { json().diagnostic(offset, text); }
  void table(uint64_t offset, uint64_t /*count*/, uint64_t /*fit*/) override {
    offset_ = offset;
    if (!shown_) return;
    json().key("debug_directory");
    json().begin_array();
  }
  void entry(const IMAGE_DEBUG_DIRECTORY& d) override {
    if (!shown_) return;
    JsonOut& j = json();
    j.begin_object();
    j.field("offset", d.offset);
    j.field("Characteristics", d.Characteristics);
    j.field("TimeDateStamp", d.TimeDateStamp);
    j.field("MajorVersion", d.MajorVersion);
    j.field("MinorVersion", d.MinorVersion);
    j.field("Type", d.Type);
    j.field("SizeOfData", d.SizeOfData);
    j.field("AddressOfRawData", d.AddressOfRawData);
    j.field("PointerToRawData", d.PointerToRawData);
    j.end_object();
  }
  void table_end(uint64_t count, uint64_t fit) override {
    if (!shown_) return;
    json().end_array();
    if (fit < count) {
      char text[112];
      std::snprintf(text, sizeof text, "WARNING: Debug directory cut at the end of the file: %llu of %llu fit",
                    static_cast<unsigned long long>(fit), static_cast<unsigned long long>(count));
      json().diagnostic(offset_, text);
    }
  }

 private:
  bool shown_;
  uint64_t offset_ = 0;
};

void write_misc(ByteView file, uint64_t at) {
  IMAGE_DEBUG_MISC m = decode_debug_misc(file, at);
  if (!m.inside) return json().diagnostic(at, "WARNING: Miscellaneous Debug Information cut at the end of the file");
  JsonOut& j = json();
  j.key("debug_misc");
  j.begin_object();
  j.field("offset", m.offset);
  j.field("DataType", m.DataType);
  j.field("Length", m.Length);
  j.field("Unicode", m.Unicode);
  if (m.DataType == kMiscExeName) json_file_text("Data", m.Data);
  j.end_object();
}

void write_codeview(ByteView file, uint64_t at) {
  CodeViewRecord c = decode_codeview(file, at);
  if (!c.inside) return json().diagnostic(at, "WARNING: CodeView record cut at the end of the file");
  JsonOut& j = json();
  j.key("codeview");
  j.begin_object();
  j.field("offset", c.offset);
  j.field("CvSignature", c.CvSignature);
  if (c.nb10_inside) {
    j.field("Offset", c.Offset);
    j.field("Signature", c.Signature);
    j.field("Age", c.Age);
    json_file_text("PdbFileName", c.PdbFileName);
  }
  j.end_object();
  if (c.nb10 && !c.nb10_inside) json().diagnostic(at, "WARNING: CodeView record cut at the end of the file");
}

void write_coff_header(ByteView file, uint64_t at) {
  IMAGE_COFF_SYMBOLS_HEADER c = decode_coff_header(file, at);
  if (!c.inside) return json().diagnostic(at, "WARNING: COFF Debug Info Header cut at the end of the file");
  JsonOut& j = json();
  j.key("coff_debug_header");
  j.begin_object();
  j.field("offset", c.offset);
  j.field("NumberOfSymbols", c.NumberOfSymbols);
  j.field("LvaToFirstSymbol", c.LvaToFirstSymbol);
  j.field("NumberOfLinenumbers", c.NumberOfLinenumbers);
  j.field("LvaToFirstLinenumber", c.LvaToFirstLinenumber);
  j.field("RvaToFirstByteOfCode", c.RvaToFirstByteOfCode);
  j.field("RvaToLastByteOfCode", c.RvaToLastByteOfCode);
  j.field("RvaToFirstByteOfData", c.RvaToFirstByteOfData);
  j.field("RvaToLastByteOfData", c.RvaToLastByteOfData);
  j.end_object();
}

// With S the MISC, CodeView and COFF records the directory names.
void write_debug_records(const PeHeaders& h, const DebugRecords& records) {
  if (!image_options().gbShowSymbols) return;
  if (records.misc != kNoOffset) write_misc(h.file, records.misc);
  if (records.codeview != kNoOffset) write_codeview(h.file, records.codeview);
  if (records.coff != kNoOffset) write_coff_header(h.file, records.coff);
}

}  // namespace

void write_dos_json(ByteView file, uint64_t nt) {
  const IMAGE_DOS_HEADER d = decode_dos_header(file);
  JsonOut& j = json();
  j.key("dos_header");
  j.begin_object();
  j.field("offset", d.offset);
  j.field("e_magic", d.e_magic);
  if (d.inside) {
    j.field("e_cblp", d.e_cblp);
    j.field("e_cp", d.e_cp);
    j.field("e_crlc", d.e_crlc);
    j.field("e_cparhdr", d.e_cparhdr);
    j.field("e_minalloc", d.e_minalloc);
    j.field("e_maxalloc", d.e_maxalloc);
    j.field("e_ss", d.e_ss);
    j.field("e_sp", d.e_sp);
    j.field("e_csum", d.e_csum);
    j.field("e_ip", d.e_ip);
    j.field("e_cs", d.e_cs);
    j.field("e_lfarlc", d.e_lfarlc);
    j.field("e_ovno", d.e_ovno);
    write_words("e_res", d.e_res);
    j.field("e_oemid", d.e_oemid);
    j.field("e_oeminfo", d.e_oeminfo);
    write_words("e_res2", d.e_res2);
    j.field("e_lfanew", d.e_lfanew);
  }
  j.end_object();
  if (nt == kNoOffset) return;
  j.key("nt_headers");
  j.begin_object();
  j.field("offset", nt);
  j.field("Signature", kNtSignature);  // the recognition found it there
  j.end_object();
}

void write_image_json(ImageContext& image, const PeHeaders& h) {
  const ImageOptions& o = image_options();
  if (o.gbDumpFileHeader) coff_file_header_json(h.fh, h.fh.offset);
  if (!h.oh.inside) {
    if (o.gbDumpOptionalHeader || o.gbDumpDataDirectory)
      json().diagnostic(h.optional, "WARNING: Optional header runs past the end of the file!");
  } else {
    if (o.gbDumpOptionalHeader) write_optional_header(h.oh);
    if (o.gbDumpDataDirectory) write_data_directory(h);
  }
  if (o.gbDumpSections) write_sections(h);
  DebugTable debug = locate_debug_dir(h);
  if (debug.offset != kNoOffset) {
    DebugEntryWriter writer(o.gbDumpDebugDir != 0);
    walk_debug_dir(h.file, debug.offset, debug.size, image.debug, writer);
  }
  if (h.fh.PointerToSymbolTable == 0) image.debug.coff = kNoOffset;
  write_resources_json(h);
  write_imports_json(h);
  if (image_data_directory(h, IMAGE_DIRECTORY_ENTRY_BOUND_IMPORT).VirtualAddress != 0) write_bound_imports_json(h);
  write_exports_json(h);
  SymbolTableScope symbols;
  build_image_symbols(symbols, h, image.debug);
  if (o.gbShowPdata) write_runtime_functions_json(h, symbols.table());
  if (o.gbShowBaseRelocs) write_base_relocs_json(h);
  write_debug_records(h, image.debug);
  if (o.gbShowLineNumbers && image.debug.coff != kNoOffset)
    write_coff_lines_json(h.file, image.debug.coff, symbols.table());
  // The symbol table (S) as the serialiser of the COFF symbols writes it,
  // where the listing prints it.
  if (o.gbShowSymbols && h.fh.NumberOfSymbols != 0 && h.fh.PointerToSymbolTable != 0 && symbols.table())
    coff_symbols_json(symbols.table(), 0, "file");
  symbols.release();
}

void write_section_table_json(ByteView file, uint64_t first, uint32_t count) {
  json().key("sections");
  json().begin_array();
  SectionWriter writer;
  walk_section_table(file, first, count, writer);
  json().end_array();
}

void write_debug_directory_json(ByteView file, uint64_t off, uint64_t size, DebugRecords& records) {
  DebugEntryWriter writer(image_options().gbDumpDebugDir != 0);
  walk_debug_dir(file, off, size, records, writer);
}

void write_debug_misc_json(ByteView file, uint64_t record) { write_misc(file, record); }
void write_codeview_json(ByteView file, uint64_t record) { write_codeview(file, record); }
void write_coff_debug_header_json(ByteView file, uint64_t record) { write_coff_header(file, record); }
