// The labelled lines of the header blocks, the COFF file header and the
// header of a separate debug file.
#include <cinttypes>

#include "driver/output.h"
#include "viewers/executable/image_names.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"

namespace {
constexpr int kLabelWidth = 30;
}

void label_line16(const char* label, uint32_t value) { out_message("  %-*s%04X\n", kLabelWidth, label, value); }
void label_line32(const char* label, uint32_t value) { out_message("  %-*s%08X\n", kLabelWidth, label, value); }
void label_line_hex(const char* label, uint64_t value) {
  out_message("  %-*s%" PRIX64 "\n", kLabelWidth, label, value);
}
void label_line_version(const char* label, uint32_t major, uint32_t minor) {
  out_message("  %-*s%u.%02u\n", kLabelWidth, label, major, minor);
}
void label_line_code(const char* label, uint32_t code, const char* name) {
  out_message("  %-*s%04X (%s)\n", kLabelWidth, label, code, name);
}
void label_line_stamp(const char* label, uint32_t stamp) {
  out_message("  %-*s%08X -> %s", kLabelWidth, label, stamp, stamp_text(stamp));
}

void print_file_header(const IMAGE_FILE_HEADER& fh) {
  if (!gbDumpFileHeader) return;
  out_text("File Header:\n");
  label_line_code("Machine:", fh.Machine, machine_name(fh.Machine));
  label_line16("Number of Sections:", fh.NumberOfSections);
  label_line_stamp("TimeDateStamp:", fh.TimeDateStamp);
  label_line32("PointerToSymbolTable:", fh.PointerToSymbolTable);
  label_line32("NumberOfSymbols:", fh.NumberOfSymbols);
  label_line16("SizeOfOptionalHeader:", fh.SizeOfOptionalHeader);
  label_line16("Characteristics:", fh.Characteristics);
  const NameTable& t = kFileCharacteristicNames;
  for (size_t i = 0; i < t.count; ++i)
    if (fh.Characteristics & t.rows[i].value) out_message("    %s\n", t.rows[i].text);
  out_text("\n");
}

void print_debug_file_header(const IMAGE_SEPARATE_DEBUG_HEADER& dh) {
  label_line16("Flags:", dh.Flags);
  out_message("  %-*s%04X %s\n", kLabelWidth, "Machine:", dh.Machine, machine_name(dh.Machine));
  label_line16("Characteristics:", dh.Characteristics);
  label_line_stamp("TimeDateStamp:", dh.TimeDateStamp);
  label_line32("CheckSum:", dh.CheckSum);
  label_line32("ImageBase:", dh.ImageBase);
  label_line32("Size of Image:", dh.SizeOfImage);
  label_line16("Number of Sections:", dh.NumberOfSections);
  label_line16("ExportedNamesSize:", dh.ExportedNamesSize);
  label_line32("DebugDirectorySize:", dh.DebugDirectorySize);
  label_line32("SectionAlignment:", dh.SectionAlignment);
}
