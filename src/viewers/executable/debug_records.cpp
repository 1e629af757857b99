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

// Eight 32-bit fields make up the 32 bytes of kSize, read in file order. Callers test `inside`
// before they use a field, and add the record's own offset to the two Lva fields.
IMAGE_COFF_SYMBOLS_HEADER decode_coff_header(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  return placed(off, read_record<IMAGE_COFF_SYMBOLS_HEADER>(walk, [](ByteReader& r, IMAGE_COFF_SYMBOLS_HEADER& h) {
                  h.NumberOfSymbols = r.le32();
                  h.LvaToFirstSymbol = r.le32();
                  h.NumberOfLinenumbers = r.le32();
                  h.LvaToFirstLinenumber = r.le32();
                  h.RvaToFirstByteOfCode = r.le32();
                  h.RvaToLastByteOfCode = r.le32();
                  h.RvaToFirstByteOfData = r.le32();
                  h.RvaToLastByteOfData = r.le32();
                }));
}

IMAGE_DEBUG_MISC decode_debug_misc(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  IMAGE_DEBUG_MISC m = placed(off, read_record<IMAGE_DEBUG_MISC>(walk, [](ByteReader& r, IMAGE_DEBUG_MISC& d) {
                                d.DataType = r.le32();
                                d.Length = r.le32();
                                d.Unicode = r.u8();
                              }));
  if (!m.inside) return m;
  // The name ends at its NUL, and never runs past the record's own length.
  ByteView data = m.Length > IMAGE_DEBUG_MISC::kSize ? record_bytes(file, off, m.Length).from(IMAGE_DEBUG_MISC::kSize)
                                                     : file.from(off + IMAGE_DEBUG_MISC::kSize);
  // A Length of 272 leaves at most 260 bytes for the name after the 12-byte header. A Length of 12
  // or less leaves no room for data and sets no limit, so the view then runs on to the end of the
  // file.
  m.Data = file_text(data, 0);
  return m;
}

namespace {

// CV_INFO_PDB20: "NB10", Offset, Signature, Age, then the PDB's name.
constexpr uint32_t kCodeViewNb10 = 0x3031424E;
// Four 4-byte fields, the signature included, so the name starts 16 bytes into the record.
constexpr uint64_t kNb10Header = 16;

}  // namespace

// Decodes in stages and returns at the first that fails, leaving the later fields at their
// defaults. `inside`, `nb10` and `nb10_inside` tell how far it got, and print_codeview_info tests
// them in that order.
CodeViewRecord decode_codeview(ByteView file, uint64_t off) {
  CodeViewRecord c;
  c.offset = off;
  ByteReader r(file, off);
  ByteView signature = r.bytes(4);
  if (r.failed()) return c;
  c.inside = true;
  c.CvSignature = le32(signature, 0);
  // Lowest byte first, which restores the order in the file: 0x3031424E gives 4E 42 31 30, "NB10".
  // The fifth element of the array stays 0 and ends the text.
  for (int i = 0; i < 4; ++i) c.signature_text[i] = static_cast<char>((c.CvSignature >> (8 * i)) & 0xFF);
  c.nb10 = c.CvSignature == kCodeViewNb10;
  if (!c.nb10) return c;
  c.Offset = r.le32();
  c.Signature = r.le32();
  c.Age = r.le32();
  // One test covers the three reads above; the name is looked for only when all of them succeeded.
  if (r.failed()) return c;
  c.nb10_inside = true;
  c.PdbFileName = file_text(file, off + kNb10Header);
  return c;
}

namespace {

void warn_record_cut(const char* what) { out_message("WARNING: %s cut at the end of the file\n", what); }

// The COFF debug header of the record, or a warning when it does not fit.
IMAGE_COFF_SYMBOLS_HEADER coff_header_of(ByteView file, uint64_t record) {
  IMAGE_COFF_SYMBOLS_HEADER h = decode_coff_header(file, record);
  if (!h.inside) warn_record_cut("COFF Debug Info Header");
  return h;
}

void print_coff_lines(ByteView file, uint64_t record, const CoffSymbolTable* symbols) {
  IMAGE_COFF_SYMBOLS_HEADER h = coff_header_of(file, record);
  // The sum is made in 64 bits because `record` is a uint64_t. A record at 0x400 with
  // LvaToFirstLinenumber 0x20 puts the line numbers at 0x420.
  if (h.inside) print_line_numbers(file, record + h.LvaToFirstLinenumber, h.NumberOfLinenumbers, "file", symbols);
}

}  // namespace

void print_misc_info(ByteView file, uint64_t record) {
  IMAGE_DEBUG_MISC m = decode_debug_misc(file, record);
  if (!m.inside) return warn_record_cut("Miscellaneous Debug Information");
  // Only DataType 1 carries the executable's name, so the data of other types is not printed as
  // text.
  if (m.DataType != kMiscExeName) {
    out_message("Unknown Miscellaneous Debug Information type: %u\n", m.DataType);
    return;
  }
  out_text("Miscellaneous Debug Information\n");
  // Data.ptr is null for an empty name, and "%s" must not be given a null pointer.
  out_message("  %.*s\n", m.Data.len, m.Data.ptr ? m.Data.ptr : "");
}

void print_codeview_info(ByteView file, uint64_t record) {
  CodeViewRecord c = decode_codeview(file, record);
  if (!c.inside) return warn_record_cut("CodeView record");
  out_message("CodeView Signature: %08X\n", c.CvSignature);
  // The signature is already printed here, so a record of another format still shows its number
  // and its four characters.
  if (!c.nb10) {
    out_message("Unhandled CodeView Information format %.4s\n", c.signature_text);
    return;
  }
  if (!c.nb10_inside) return warn_record_cut("CodeView record");
  out_message("  Offset: %08X  Signature: %08X  Age: %08X\n", c.Offset, c.Signature, c.Age);
  out_message("  File: %.*s\n", c.PdbFileName.len, c.PdbFileName.ptr ? c.PdbFileName.ptr : "");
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
  // Place and count come from the file header even when a COFF record is known; that record only
  // lets a table with a stated count of 0 be built.
  symbols.build(h.file, h.fh.PointerToSymbolTable, h.fh.NumberOfSymbols);
}

// The order of the blocks is the order of the output. The L block stands between the two parts of
// S, so the option for S is tested twice.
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
  // Needs the COFF record whatever the file header says, since that record locates the line
  // numbers. `symbols` may be null here and is passed on as it is.
  if (image_options().gbShowLineNumbers && records.coff != kNoOffset) {
    print_coff_lines(h.file, records.coff, symbols);
    out_text("\n");
  }
  // The count is tested again because build_image_symbols also builds a table for a count of 0
  // when there is a COFF record; such a table is not listed.
  if (image_options().gbShowSymbols && h.fh.NumberOfSymbols != 0 && h.fh.PointerToSymbolTable != 0 && symbols) {
    print_symbol_table(*symbols, "file");
    out_text("\n");
  }
}

void print_debug_file_info(ByteView file, const IMAGE_SEPARATE_DEBUG_HEADER& dh, DebugRecords& records) {
  // The directory follows the section table and the exported names.
  uint64_t dir = IMAGE_SEPARATE_DEBUG_HEADER::kSize + uint64_t{dh.NumberOfSections} * IMAGE_SECTION_HEADER::kSize +
                 dh.ExportedNamesSize;
  // Must come first: it fills records.coff, which the next line tests, and does so even when the
  // directory itself is not listed.
  print_debug_dir(file, dir, dh.DebugDirectorySize, records);
  if (records.coff == kNoOffset) return;
  print_coff_header(file, records.coff);
  out_text("\n");
  // Decoded again because print_coff_header hands nothing back. It has already warned about a
  // header that is cut, so the return below is silent.
  IMAGE_COFF_SYMBOLS_HEADER h = decode_coff_header(file, records.coff);
  if (!h.inside) return;
  SymbolTableScope symbols;
  // The table is placed from the COFF record, not from a file header as for images: a record at
  // 0x200 with LvaToFirstSymbol 0x20 has its symbols at 0x220. `symbols` owns the table that build
  // returns by reference, so it must outlive the listing.
  print_symbol_table(symbols.build(file, records.coff + h.LvaToFirstSymbol, h.NumberOfSymbols), "file");
}
