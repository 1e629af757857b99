// The labelled lines of the header blocks, the COFF file header and the
// header of a separate debug file.
#include <cinttypes>

#include "kit/fields.h"
#include "kit/output.h"
#include "viewers/executable/image_names.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"

// Formats header values as labelled lines. The label_line functions all use kHeaderFields, so the
// lines share one layout, and the two print functions call them field by field in display order.
// print_file_header prints only when gbDumpFileHeader is set and ends its block with an empty
// line; print_debug_file_header has no such switch and leaves the empty line to its caller.
void label_line16(const char* label, uint32_t value) { field_hex16(kHeaderFields, label, value); }
void label_line32(const char* label, uint32_t value) { field_hex32(kHeaderFields, label, value); }
void label_line_hex(const char* label, uint64_t value) { field_hex(kHeaderFields, label, value); }
// The minor number is padded to two digits: major 5 and minor 1 print as 5.01.
void label_line_version(const char* label, uint32_t major, uint32_t minor) {
  field_line(kHeaderFields, label, "%u.%02u", major, minor);
}
void label_line_code(const char* label, uint32_t code, const char* name) {
  field_code(kHeaderFields, label, code, name);
}
// The stamp text ends in its own line end (the ctime form).
void label_line_stamp(const char* label, uint32_t stamp) {
  // The empty string padded to `indent` makes the left margin, and the label is left-aligned in
  // `width` columns. Both are passed as `*` arguments, so this line follows kHeaderFields although
  // it bypasses the field functions.
  out_message("%*s%-*s%08X -> %s", kHeaderFields.indent, "", kHeaderFields.width, label, stamp, stamp_text(stamp));
}

void print_file_header(const IMAGE_FILE_HEADER& fh) {
  if (!image_options().gbDumpFileHeader) return;
  out_text("File Header:\n");
  label_line_code("Machine:", fh.Machine, machine_name(fh.Machine));
  label_line16("Number of Sections:", fh.NumberOfSections);
  label_line_stamp("TimeDateStamp:", fh.TimeDateStamp);
  label_line32("PointerToSymbolTable:", fh.PointerToSymbolTable);
  label_line32("NumberOfSymbols:", fh.NumberOfSymbols);
  label_line16("SizeOfOptionalHeader:", fh.SizeOfOptionalHeader);
  label_line16("Characteristics:", fh.Characteristics);
  print_flags(kFileCharacteristicNames, fh.Characteristics, "    %s\n");
  out_text("\n");
}

void print_debug_file_header(const IMAGE_SEPARATE_DEBUG_HEADER& dh) {
  label_line16("Flags:", dh.Flags);
  // Calls field_line with its own format, so the code and name layout here is independent of
  // label_line_code.
  field_line(kHeaderFields, "Machine:", "%04X %s", dh.Machine, machine_name(dh.Machine));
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
