// The optional header of an image (PE32 or PE32+), its data directory, and
// the optional header of a ROM image.
#include "kit/output.h"
#include "viewers/executable/image_names.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"

namespace {

// The lines of the standard fields that open both kinds of optional header.
template <typename Header>
void print_standard_fields(const Header& h) {
  // Header may be either optional header struct, since both use the same names for these fields. A
  // field added here must exist in both.
  label_line16("Magic", h.Magic);
  label_line_version("linker version", h.MajorLinkerVersion, h.MinorLinkerVersion);
  label_line_hex("size of code", h.SizeOfCode);
  label_line_hex("size of initialized data", h.SizeOfInitializedData);
  label_line_hex("size of uninitialized data", h.SizeOfUninitializedData);
  label_line_hex("entrypoint RVA", h.AddressOfEntryPoint);
  label_line_hex("base of code", h.BaseOfCode);
}

// Prints the fields in file order from a header that was read whole; print_optional_header checks
// `inside` before calling. ImageBase and the stack and heap sizes are held in 64 bits for both
// layouts, so the same lines serve PE32 and PE32+.
void print_optional_block(const IMAGE_OPTIONAL_HEADER& oh) {
  out_text("Optional Header:\n");
  print_standard_fields(oh);
  // PE32+ has no BaseOfData: its room holds the upper half of ImageBase, so
  // the line is left out rather than show half an address.
  if (!oh.pe32plus) label_line_hex("base of data", oh.BaseOfData);
  label_line_hex("image base", oh.ImageBase);
  label_line_hex("section align", oh.SectionAlignment);
  label_line_hex("file align", oh.FileAlignment);
  label_line_version("required OS version", oh.MajorOperatingSystemVersion, oh.MinorOperatingSystemVersion);
  label_line_version("image version", oh.MajorImageVersion, oh.MinorImageVersion);
  label_line_version("subsystem version", oh.MajorSubsystemVersion, oh.MinorSubsystemVersion);
  label_line_hex("Win32 Version", oh.Win32VersionValue);
  label_line_hex("size of image", oh.SizeOfImage);
  label_line_hex("size of headers", oh.SizeOfHeaders);
  label_line_hex("checksum", oh.CheckSum);
  label_line_code("Subsystem", oh.Subsystem, name_of(kSubsystemNames, oh.Subsystem, "unknown"));
  label_line16("DLL flags", oh.DllCharacteristics);
  // The flag's name goes under the values: the indent, then a blank padded to the label width,
  // then the text. No newline is written here; the next statement supplies it, and its test for
  // nonzero flags holds whenever this bit is set.
  if (oh.DllCharacteristics & kDllWdmDriver)
    out_message("%*s%-*s%s", kHeaderFields.indent, "", kHeaderFields.width, " ", "WDM_DRIVER");
  if (oh.DllCharacteristics != 0) out_text("\n");
  label_line_hex("stack reserve size", oh.SizeOfStackReserve);
  label_line_hex("stack commit size", oh.SizeOfStackCommit);
  label_line_hex("heap reserve size", oh.SizeOfHeapReserve);
  label_line_hex("heap commit size", oh.SizeOfHeapCommit);
  label_line_hex("RVAs & sizes", oh.NumberOfRvaAndSizes);
  out_text("\n");
}

void print_data_directory(const PeHeaders& h) {
  out_text("\nData Directory:\n");
  // The index advances together with the entries. The list has no gaps, because it stops at the
  // first entry that cannot be read, so position i is also directory index i and gets the right
  // name.
  uint32_t i = 0;
  for (const IMAGE_DATA_DIRECTORY& d : data_directory_entries(h))
    out_message("  %-12s rva: %08X  size: %08X\n", data_directory_name(i++), d.VirtualAddress, d.Size);
}

}  // namespace

// Collects the directory entries that lie in the file. A header that was cut short has a count of
// 0 and gives an empty list.
std::vector<IMAGE_DATA_DIRECTORY> data_directory_entries(const PeHeaders& h) {
  std::vector<IMAGE_DATA_DIRECTORY> entries;
  // The vector grows as entries are decoded instead of being sized from the count, so a huge count
  // costs no more than the file can back. With the directory at 0x178 in a file of 0x190 bytes, 24
  // bytes remain, and a count of 16 yields 3 entries.
  for (uint32_t i = 0; i < h.oh.NumberOfRvaAndSizes; ++i) {
    IMAGE_DATA_DIRECTORY d = decode_data_directory(h.file, h.oh, i);
    if (!d.inside) break;  // the count runs past the end of the file
    entries.push_back(d);
  }
  return entries;
}

void print_optional_header(const PeHeaders& h) {
  // Nothing past this point may use a header that was not read whole. The warning appears just
  // when one of the two listings was asked for.
  if (!h.oh.inside) {
    if (image_options().gbDumpOptionalHeader || image_options().gbDumpDataDirectory)
      out_text("WARNING: Optional header runs past the end of the file!\n");
    return;
  }
  if (image_options().gbDumpOptionalHeader) print_optional_block(h.oh);
  if (image_options().gbDumpDataDirectory) print_data_directory(h);
}

// Prints the record as given, without looking at `inside`; a ROM header that did not fit in the
// file would show zeros.
void print_rom_header(const IMAGE_ROM_OPTIONAL_HEADER& rom) {
  out_text("Optional Header\n");
  print_standard_fields(rom);
  label_line_hex("base of Bss", rom.BaseOfBss);
  label_line_hex("GprMask", rom.GprMask);
  label_line_hex("CprMask[0]", rom.CprMask[0]);
  label_line_hex("CprMask[1]", rom.CprMask[1]);
  label_line_hex("CprMask[2]", rom.CprMask[2]);
  label_line_hex("CprMask[3]", rom.CprMask[3]);
  label_line_hex("GpValue", rom.GpValue);
}
