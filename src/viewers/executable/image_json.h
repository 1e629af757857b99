// The JSON form of a PE image (format "pe"): the serialiser of the decoded
// records, fed by the same walks as the text printers. It writes what the
// text shows under the same option letters, each published structure under
// its published field names with "offset" where it lies in the file, tables
// and walks as arrays in file order, and the walks' warnings as diagnostics.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/json.h"
#include "viewers/executable/coff_symbols.h"
#include "viewers/executable/image_util.h"

// An "MZ" file was taken as an image: its DOS header, and the NT signature
// when `nt` (kNoOffset when there is none) locates one.
void write_dos_json(ByteView file, uint64_t nt);
// The headers, tables and directories of the image, in the order the text
// shows them; the debug records the directory names are remembered in
// `image` as the text's walk remembers them.
void write_image_json(ImageContext& image, const PeHeaders& h);

// Parts of the document, one per block of the text.
void write_imports_json(const PeHeaders& h);
void write_bound_imports_json(const PeHeaders& h);
void write_exports_json(const PeHeaders& h);
void write_base_relocs_json(const PeHeaders& h);
void write_runtime_functions_json(const PeHeaders& h, const CoffSymbolTable* symbols);
void write_resources_json(const PeHeaders& h);

// The blocks that ROM images and separate debug files share with images
// (the file header is coff_json.h's): the section table of `count` headers at `first` (each
// with its VirtualSize), the debug directory at `off` of `size` bytes (the
// table with G; its records remembered in `records` whatever G says), the
// records it names, and the COFF line numbers of the COFF record at `record`.
void write_section_table_json(ByteView file, uint64_t first, uint32_t count);
void write_debug_directory_json(ByteView file, uint64_t off, uint64_t size, DebugRecords& records);
void write_debug_misc_json(ByteView file, uint64_t record);
void write_codeview_json(ByteView file, uint64_t record);
void write_coff_debug_header_json(ByteView file, uint64_t record);
void write_coff_lines_json(ByteView file, uint64_t record, const CoffSymbolTable* symbols);

// A ROM image (format "rom"): the file header `fh`, the ROM optional header
// behind it and the section table.
void write_rom_json(ByteView file, const IMAGE_FILE_HEADER& fh);
// A separate debug file (format "dbg"): its header, section table, debug
// directory and the records it names, with the COFF record's line numbers
// and symbols.
void write_debug_file_json(ImageContext& image);

// A text of the file under a key: null when it has no bytes to point to.
inline void json_file_text(std::string_view name, const FileText& t) {
  if (t.ptr == nullptr)
    json().field_null(name);
  else
    json().field_text(name, std::string_view(t.ptr, static_cast<size_t>(t.len)));
}
