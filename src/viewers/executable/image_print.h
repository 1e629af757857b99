// The printers of the image dump's headers, section table and linkage tables,
// and the labelled-line helpers of the header blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/byteview.h"
#include "kit/fields.h"
#include "viewers/executable/coff_symbols.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/pe_records.h"

// Labelled lines of the header blocks: the label left-aligned in 30
// characters behind two spaces.
constexpr FieldStyle kHeaderFields{2, 30};
void label_line16(const char* label, uint32_t value);
void label_line32(const char* label, uint32_t value);
void label_line_hex(const char* label, uint64_t value);
void label_line_version(const char* label, uint32_t major, uint32_t minor);
void label_line_code(const char* label, uint32_t code, const char* name);
void label_line_stamp(const char* label, uint32_t stamp);

// Header blocks.
void print_file_header(const IMAGE_FILE_HEADER& fh);
void print_optional_header(const PeHeaders& h);
void print_rom_header(const IMAGE_ROM_OPTIONAL_HEADER& rom);
void print_debug_file_header(const IMAGE_SEPARATE_DEBUG_HEADER& dh);

// The section headers at file offset `first`, `count` of them as the file
// states, in table order. When the table runs past the end of the file the
// walk ends at the first fully blank header (a header outside the file
// counts as blank) and calls `blank` with its number instead.
class SectionSink {
 public:
  virtual ~SectionSink() = default;
  virtual void section(uint32_t number, const IMAGE_SECTION_HEADER& s) = 0;
  virtual void blank(uint32_t number, uint64_t offset) = 0;
};
void walk_section_table(ByteView file, uint64_t first, uint32_t count, SectionSink& sink);

// The entries of the data directory that lie in the file, at most
// NumberOfRvaAndSizes of them.
std::vector<IMAGE_DATA_DIRECTORY> data_directory_entries(const PeHeaders& h);

// The section table that starts at file offset `first`; `virt` chooses the
// heading "VirtSize" (images, ROM images, debug files) or "PhysAddr" (objects).
void print_section_table(ByteView file, uint64_t first, uint32_t count, bool virt);
bool sections_past_end(ByteView file, uint64_t first, uint64_t count);
bool section_fully_blank(const IMAGE_SECTION_HEADER& s);
bool section_name_virtual_null(const IMAGE_SECTION_HEADER& s);

// The resource tree of an image, then with R its string tables and dialogs.
void print_resources(const PeHeaders& h);

// The hex dumps of the sections whose headers start at file offset `first`
// (option H), each from where the loader reads it (`file_alignment` is the
// image's FileAlignment, 0 for objects), and the lines of one run of raw data.
void print_section_dumps(ByteView file, uint64_t first, uint32_t count, uint32_t file_alignment);
void section_hex_lines(ByteView file, uint64_t at, uint32_t length);
// The runtime function table of the exception directory (option P), each
// function named from the image's symbol table when it has one.
void print_runtime_functions(const PeHeaders& h, const CoffSymbolTable* symbols);

// Linkage tables of an image.
void print_imports(const PeHeaders& h);
void print_bound_imports(const PeHeaders& h);
void print_exports(const PeHeaders& h);
void print_base_relocs(const PeHeaders& h);
