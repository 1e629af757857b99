// The frame of the image dump: the image's context, the options line, the kind of
// file from its first bytes, and the order of the blocks for each kind.
#include "viewers/executable/image_dump.h"

#include <cstring>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/executable/coff_json.h"
#include "viewers/executable/debug_info.h"
#include "viewers/executable/image_json.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"
#include "viewers/executable/image_run.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/trail_json.h"

namespace {

// An "MZ" image whose NT headers carry the "PE\0\0" signature.
void image_sequence(ImageContext& image, uint64_t nt) {
  const ByteView file = image.file;
  PeHeaders h;
  decode_pe_headers(file, nt, h);
  if (!h.fh.inside) return;  // nothing of the headers lies in the file
  if (json_mode()) {
    write_image_json(image, h);
    import_trail_json(image, h);
    return;
  }
  print_file_header(h.fh);
  print_optional_header(h);
  print_section_table(file, h.sections, h.section_count, true);
  scan_debug_dir(h, image.debug);
  if (h.fh.PointerToSymbolTable == 0) image.debug.coff = kNoOffset;
  // The empty line after the resources is printed whether the image has
  // resources or not.
  print_resources(h);
  out_text("\n");
  print_imports(h);
  if (image_data_directory(h, IMAGE_DIRECTORY_ENTRY_BOUND_IMPORT).VirtualAddress != 0) {
    print_bound_imports(h);
    out_text("\n");
  }
  print_exports(h);
  out_text("\n");
  SymbolTableScope symbols;
  build_image_symbols(symbols, h, image.debug);
  if (image_options().gbShowPdata) {
    print_runtime_functions(h, symbols.table());
    out_text("\n");
  }
  if (image_options().gbShowBaseRelocs) {
    print_base_relocs(h);
    out_text("\n");
  }
  print_image_debug_info(h, image.debug, symbols.table());
  if (image_options().gbHexSections) print_section_dumps(file, h.sections, h.section_count, h.oh.FileAlignment);
  symbols.release();
  import_trail(image_run().trail, image);
}

// A COFF object: the file header, then the section table right behind it.
// `place` is "file" for an object file, "member" for an archive member.
void object_sequence(ByteView file, const IMAGE_FILE_HEADER& fh, const char* place) {
  print_file_header(fh);
  print_section_table(file, IMAGE_FILE_HEADER::kSize, fh.NumberOfSections, false);
  if (image_options().gbShowBaseRelocs) print_object_relocs(file, fh, place);
  SymbolTableScope symbols;
  print_object_symbols(symbols, file, fh, place);
  if (image_options().gbShowLineNumbers) print_object_lines(file, fh, place, symbols.table());
  if (image_options().gbHexSections) print_section_dumps(file, IMAGE_FILE_HEADER::kSize, fh.NumberOfSections, 0);
  symbols.release();
}

void rom_sequence(ByteView file, const IMAGE_FILE_HEADER& fh) {
  print_file_header(fh);
  IMAGE_ROM_OPTIONAL_HEADER rom = decode_rom_header(file, IMAGE_FILE_HEADER::kSize);
  if (!rom.inside) return;
  print_rom_header(rom);
  out_text("\n");
  print_section_table(file, IMAGE_FILE_HEADER::kSize + IMAGE_ROM_OPTIONAL_HEADER::kSize, fh.NumberOfSections, true);
}

void debug_file_sequence(ImageContext& image) {
  if (json_mode()) return write_debug_file_json(image);
  const ByteView file = image.file;
  IMAGE_SEPARATE_DEBUG_HEADER dh = decode_debug_header(file, 0);
  if (!dh.inside) return;
  print_debug_file_header(dh);
  out_text("\n");
  print_section_table(file, IMAGE_SEPARATE_DEBUG_HEADER::kSize, dh.NumberOfSections, true);
  print_debug_file_info(file, dh, image.debug);
}

void image_kind(ImageContext& image) {
  const ByteView file = image.file;
  uint64_t nt = le32(file, kDosLfanew);
  // The offset must lie inside the file with room for the signature; a short
  // file has no offset at all.
  const bool pe = file.has(kDosLfanew, 4) && file.has(nt, 4) && le32(file, nt) == kNtSignature;
  if (json_mode()) {
    json().take("pe");
    write_dos_json(file, pe ? nt : kNoOffset);
  }
  if (pe) image_sequence(image, nt);
}

void coff_kind(ByteView file) {
  IMAGE_FILE_HEADER fh = decode_file_header(file, 0);
  if (!fh.inside) return;
  if (fh.SizeOfOptionalHeader == 0 && json_mode())
    coff_object_json(file, fh);
  else if (fh.SizeOfOptionalHeader == 0)
    object_sequence(file, fh, "file");
  else if (fh.SizeOfOptionalHeader == IMAGE_ROM_OPTIONAL_HEADER::kSize && json_mode())
    write_rom_json(file, fh);
  else if (fh.SizeOfOptionalHeader == IMAGE_ROM_OPTIONAL_HEADER::kSize)
    rom_sequence(file, fh);
}

}  // namespace

void image_object_dump(ByteView object) {
  IMAGE_FILE_HEADER fh = decode_file_header(object, 0);
  if (fh.inside) object_sequence(object, fh, "member");
}

int image_dump_kind(ImageContext& image) {
  image.debug = DebugRecords();
  const ByteView file = image.file;
  uint16_t magic = le16(file, 0);
  if (file.has(0, 2) && magic == kDosSignature) {
    image_kind(image);
    return 1;
  }
  if (file.has(0, 2) && magic == kDebugSignature) {
    debug_file_sequence(image);
    return 1;
  }
  if (file.has(0, 2) && (magic == kMachineI386 || magic == kMachineAlpha)) {
    coff_kind(file);
    return 1;
  }
  if (file.has(0, 8) && std::memcmp(file.ptr, "!<arch>\n", 8) == 0) {
    image_archive_hook(file);
    return 1;
  }
  out_message("WARNING: Unrecognized file format for %s\n", image.name);
  return 0;
}

int image_dump(FileView* fv) {
  ImageContext image;
  // An image, an object or a library cannot pass 4 GB: a bigger file is read
  // as far as its format reaches.
  if (fv->pData != nullptr) image.file = ByteView(fv->pData, fv->size32());
  image.name = fv->pszName;
  // Names left from an earlier file were the trail's to take; without a trail
  // pass they would only pile up from file to file.
  image_run().trail.queue.clear();
  if (gpWork->verbosity > 8) kImageOptionTable[0].setter(1);
  print_image_options();
  return image_dump_kind(image);
}
