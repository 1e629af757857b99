// The records behind the debug directory (MISC, CodeView, the COFF debug
// header) and the steps of the image and debug-file dumps that print them
// with the COFF symbols and line numbers.
#include <algorithm>

#include "kit/output.h"
#include "kit/record.h"
#include "viewers/executable/debug_info.h"
#include "viewers/executable/image_dump.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_tables.h"

namespace {

// IMAGE_COFF_SYMBOLS_HEADER; the two "Lva" fields count from its start.
struct IMAGE_COFF_SYMBOLS_HEADER {
  static constexpr uint64_t kSize = 32;
  bool inside = false;
  uint32_t NumberOfSymbols = 0, LvaToFirstSymbol = 0, NumberOfLinenumbers = 0, LvaToFirstLinenumber = 0;
  uint32_t RvaToFirstByteOfCode = 0, RvaToLastByteOfCode = 0, RvaToFirstByteOfData = 0, RvaToLastByteOfData = 0;
};

IMAGE_COFF_SYMBOLS_HEADER decode_coff_header(ByteView file, uint64_t off) {
  IMAGE_COFF_SYMBOLS_HEADER h;
  ByteReader r(file.sub(off, IMAGE_COFF_SYMBOLS_HEADER::kSize));
  h.NumberOfSymbols = r.le32();
  h.LvaToFirstSymbol = r.le32();
  h.NumberOfLinenumbers = r.le32();
  h.LvaToFirstLinenumber = r.le32();
  h.RvaToFirstByteOfCode = r.le32();
  h.RvaToLastByteOfCode = r.le32();
  h.RvaToFirstByteOfData = r.le32();
  h.RvaToLastByteOfData = r.le32();
  h.inside = !r.failed();
  return h;
}

// IMAGE_DEBUG_MISC: DataType, Length (of the whole record), Unicode, three
// reserved bytes, then the data.
constexpr uint64_t kMiscHeader = 12;
constexpr uint32_t kMiscExeName = 1;
// CV_INFO_PDB20: "NB10", Offset, Signature, Age, then the PDB's name.
constexpr uint32_t kCodeViewNb10 = 0x3031424E;
constexpr uint64_t kNb10Header = 16;

void warn_record_cut(const char* what) { out_message("WARNING: %s cut at the end of the file\n", what); }

// The COFF debug header of the record, or a warning when it does not fit.
IMAGE_COFF_SYMBOLS_HEADER coff_header_of(ByteView file, uint64_t record) {
  IMAGE_COFF_SYMBOLS_HEADER h = decode_coff_header(file, record);
  if (!h.inside) warn_record_cut("COFF Debug Info Header");
  return h;
}

void print_coff_lines(ByteView file, uint64_t record, const CoffSymbolTable* symbols) {
  IMAGE_COFF_SYMBOLS_HEADER h = coff_header_of(file, record);
  if (h.inside) print_line_numbers(file, record + h.LvaToFirstLinenumber, h.NumberOfLinenumbers, "file", symbols);
}

}  // namespace

void print_misc_info(ByteView file, uint64_t record) {
  const uint64_t off = record;
  if (!file.has(off, kMiscHeader)) return warn_record_cut("Miscellaneous Debug Information");
  uint32_t type = le32(file, off);
  if (type != kMiscExeName) {
    out_message("Unknown Miscellaneous Debug Information type: %u\n", type);
    return;
  }
  // The name ends at its NUL, and never runs past the record's own length.
  uint32_t length = le32(file, off + 4);
  ByteView data =
      length > kMiscHeader ? record_bytes(file, off, length).from(kMiscHeader) : file.from(off + kMiscHeader);
  FileText name = file_text(data, 0);
  out_text("Miscellaneous Debug Information\n");
  out_message("  %.*s\n", name.len, name.ptr ? name.ptr : "");
}

void print_codeview_info(ByteView file, uint64_t record) {
  const uint64_t off = record;
  if (!file.has(off, 4)) return warn_record_cut("CodeView record");
  uint32_t signature = le32(file, off);
  out_message("CodeView Signature: %08X\n", signature);
  if (signature != kCodeViewNb10) {
    out_message("Unhandled CodeView Information format %.4s\n", reinterpret_cast<const char*>(file.ptr + off));
    return;
  }
  if (!file.has(off, kNb10Header)) return warn_record_cut("CodeView record");
  out_message("  Offset: %08X  Signature: %08X  Age: %08X\n", le32(file, off + 4), le32(file, off + 8),
              le32(file, off + 12));
  FileText name = file_text(file, off + kNb10Header);
  out_message("  File: %.*s\n", name.len, name.ptr ? name.ptr : "");
}

void print_coff_header(ByteView file, uint64_t record) {
  IMAGE_COFF_SYMBOLS_HEADER h = coff_header_of(file, record);
  if (!h.inside) return;
  out_text("COFF Debug Info Header\n");
  out_message("  NumberOfSymbols:      %08X\n", h.NumberOfSymbols);
  out_message("  LvaToFirstSymbol:     %08X\n", h.LvaToFirstSymbol);
  out_message("  NumberOfLinenumbers:  %08X\n", h.NumberOfLinenumbers);
  out_message("  LvaToFirstLinenumber: %08X\n", h.LvaToFirstLinenumber);
  out_message("  RvaToFirstByteOfCode: %08X\n", h.RvaToFirstByteOfCode);
  out_message("  RvaToLastByteOfCode:  %08X\n", h.RvaToLastByteOfCode);
  out_message("  RvaToFirstByteOfData: %08X\n", h.RvaToFirstByteOfData);
  out_message("  RvaToLastByteOfData:  %08X\n", h.RvaToLastByteOfData);
}

void build_image_symbols(SymbolTableScope& symbols, const PeHeaders& h, const DebugRecords& records) {
  // The file header locates the table itself: an image without a COFF
  // debug record (as the GNU linker writes them) has its symbols there too.
  if (h.fh.PointerToSymbolTable == 0 || (records.coff == kNoOffset && h.fh.NumberOfSymbols == 0)) return;
  symbols.build(h.file, h.fh.PointerToSymbolTable, h.fh.NumberOfSymbols);
}

void print_image_debug_info(const PeHeaders& h, const DebugRecords& records, const CoffSymbolTable* symbols) {
  if (image_options().gbShowSymbols) {
    if (records.misc != kNoOffset) {
      print_misc_info(h.file, records.misc);
      out_text("\n");
    }
    if (records.codeview != kNoOffset) {
      print_codeview_info(h.file, records.codeview);
      out_text("\n");
    }
    if (records.coff != kNoOffset) {
      print_coff_header(h.file, records.coff);
      out_text("\n");
    }
  }
  if (image_options().gbShowLineNumbers && records.coff != kNoOffset) {
    print_coff_lines(h.file, records.coff, symbols);
    out_text("\n");
  }
  if (image_options().gbShowSymbols && h.fh.NumberOfSymbols != 0 && h.fh.PointerToSymbolTable != 0 && symbols) {
    print_symbol_table(*symbols, "file");
    out_text("\n");
  }
}

void print_debug_file_info(ByteView file, const IMAGE_SEPARATE_DEBUG_HEADER& dh, DebugRecords& records) {
  // The directory follows the section table and the exported names.
  uint64_t dir = IMAGE_SEPARATE_DEBUG_HEADER::kSize + uint64_t{dh.NumberOfSections} * IMAGE_SECTION_HEADER::kSize +
                 dh.ExportedNamesSize;
  print_debug_dir(file, dir, dh.DebugDirectorySize, records);
  if (records.coff == kNoOffset) return;
  print_coff_header(file, records.coff);
  out_text("\n");
  IMAGE_COFF_SYMBOLS_HEADER h = decode_coff_header(file, records.coff);
  if (!h.inside) return;
  SymbolTableScope symbols;
  print_symbol_table(symbols.build(file, records.coff + h.LvaToFirstSymbol, h.NumberOfSymbols), "file");
}
