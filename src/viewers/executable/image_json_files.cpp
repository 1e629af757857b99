// The JSON form of the two other kinds of image file: ROM images (format
// "rom": the file header, the ROM optional header, the section table) and
// separate debug files (format "dbg": the "DI" header, the section table, the
// debug directory and its records), built from the blocks images have too;
// and the COFF line numbers of a COFF debug record, which both images and
// debug files hold.
#include "kit/json.h"
#include "viewers/executable/coff_json.h"
#include "viewers/executable/debug_info.h"
#include "viewers/executable/image_json.h"
#include "viewers/executable/image_options.h"

namespace {

void write_rom_header(const IMAGE_ROM_OPTIONAL_HEADER& rom) {
  JsonOut& j = json();
  j.key("optional_header");
  j.begin_object();
  j.field("offset", rom.offset);
  j.field("Magic", rom.Magic);
  j.field("MajorLinkerVersion", rom.MajorLinkerVersion);
  j.field("MinorLinkerVersion", rom.MinorLinkerVersion);
  j.field("SizeOfCode", rom.SizeOfCode);
  j.field("SizeOfInitializedData", rom.SizeOfInitializedData);
  j.field("SizeOfUninitializedData", rom.SizeOfUninitializedData);
  j.field("AddressOfEntryPoint", rom.AddressOfEntryPoint);
  j.field("BaseOfCode", rom.BaseOfCode);
  j.field("BaseOfData", rom.BaseOfData);
  j.field("BaseOfBss", rom.BaseOfBss);
  j.field("GprMask", rom.GprMask);
  j.key("CprMask");
  j.begin_array();
  for (uint32_t mask : rom.CprMask) j.value(mask);
  j.end_array();
  j.field("GpValue", rom.GpValue);
  j.end_object();
}

void write_separate_debug_header(const IMAGE_SEPARATE_DEBUG_HEADER& dh) {
  JsonOut& j = json();
  j.key("separate_debug_header");
  j.begin_object();
  j.field("offset", dh.offset);
  j.field("Signature", dh.Signature);
  j.field("Flags", dh.Flags);
  j.field("Machine", dh.Machine);
  j.field("Characteristics", dh.Characteristics);
  j.field("TimeDateStamp", dh.TimeDateStamp);
  j.field("CheckSum", dh.CheckSum);
  j.field("ImageBase", dh.ImageBase);
  j.field("SizeOfImage", dh.SizeOfImage);
  j.field("NumberOfSections", dh.NumberOfSections);
  j.field("ExportedNamesSize", dh.ExportedNamesSize);
  j.field("DebugDirectorySize", dh.DebugDirectorySize);
  j.field("SectionAlignment", dh.SectionAlignment);
  j.key("Reserved");
  j.begin_array();
  for (uint32_t word : dh.Reserved) j.value(word);
  j.end_array();
  j.end_object();
}

// The COFF record of a debug file: its header, then (with L) its line
// numbers and its symbols, both located by the header.
void write_debug_file_coff(ByteView file, uint64_t record) {
  write_coff_debug_header_json(file, record);
  const IMAGE_COFF_SYMBOLS_HEADER h = decode_coff_header(file, record);
  if (!h.inside) return;
  SymbolTableScope symbols;
  const CoffSymbolTable& table = symbols.build(file, record + h.LvaToFirstSymbol, h.NumberOfSymbols);
  if (image_options().gbShowLineNumbers)
    coff_line_numbers_json(file, record + h.LvaToFirstLinenumber, h.NumberOfLinenumbers, 0, "file", &table);
  coff_symbols_json(&table, 0, "file");
}

}  // namespace

void write_coff_lines_json(ByteView file, uint64_t record, const CoffSymbolTable* symbols) {
  const IMAGE_COFF_SYMBOLS_HEADER h = decode_coff_header(file, record);
  if (!h.inside) return json().diagnostic(record, "WARNING: COFF Debug Info Header cut at the end of the file");
  coff_line_numbers_json(file, record + h.LvaToFirstLinenumber, h.NumberOfLinenumbers, 0, "file", symbols);
}

void write_rom_json(ByteView file, const IMAGE_FILE_HEADER& fh) {
  json().take("rom");
  if (image_options().gbDumpFileHeader) coff_file_header_json(fh, fh.offset);
  const IMAGE_ROM_OPTIONAL_HEADER rom = decode_rom_header(file, IMAGE_FILE_HEADER::kSize);
  // The listing ends here without a word; the document says why it ends.
  if (!rom.inside)
    return json().diagnostic(IMAGE_FILE_HEADER::kSize, "WARNING: ROM optional header runs past the end of the file!");
  write_rom_header(rom);
  if (image_options().gbDumpSections)
    write_section_table_json(file, IMAGE_FILE_HEADER::kSize + IMAGE_ROM_OPTIONAL_HEADER::kSize, fh.NumberOfSections);
}

void write_debug_file_json(ImageContext& image) {
  const ByteView file = image.file;
  json().take("dbg");
  const IMAGE_SEPARATE_DEBUG_HEADER dh = decode_debug_header(file, 0);
  if (!dh.inside) return json().diagnostic(0, "WARNING: Separate debug header runs past the end of the file!");
  write_separate_debug_header(dh);
  if (image_options().gbDumpSections)
    write_section_table_json(file, IMAGE_SEPARATE_DEBUG_HEADER::kSize, dh.NumberOfSections);
  // The directory follows the section table and the exported names.
  const uint64_t dir = IMAGE_SEPARATE_DEBUG_HEADER::kSize +
                       uint64_t{dh.NumberOfSections} * IMAGE_SECTION_HEADER::kSize + dh.ExportedNamesSize;
  write_debug_directory_json(file, dir, dh.DebugDirectorySize, image.debug);
  if (image_options().gbShowSymbols) {
    if (image.debug.misc != kNoOffset) write_debug_misc_json(file, image.debug.misc);
    if (image.debug.codeview != kNoOffset) write_codeview_json(file, image.debug.codeview);
  }
  if (image.debug.coff != kNoOffset) write_debug_file_coff(file, image.debug.coff);
}
