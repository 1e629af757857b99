// The debug directory and the records it points to (COFF, CodeView, MISC),
// the COFF line numbers, the per-section listings of objects, and the steps
// of the image, object and debug-file dumps that print them.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "viewers/executable/coff_symbols.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/pe_records.h"

// Locates the debug directory of an image (data directory entry 6) and hands
// it to print_debug_dir.
void scan_debug_dir(const PeHeaders& h, DebugRecords& records);
// The bytes of a directory that has a ".debug" section of its own: a Size
// that is a whole number of 28-byte entries counts bytes, any other Size
// counts entries.
uint64_t debug_section_bytes(uint32_t size);
// The table of the directory at `off` of `size` bytes (with G) and the COFF,
// CodeView and MISC records it names, remembered whatever G says.
void print_debug_dir(ByteView file, uint64_t off, uint64_t size, DebugRecords& records);

// The records, each given the file and the record's offset in it.
void print_misc_info(ByteView file, uint64_t record);
void print_codeview_info(ByteView file, uint64_t record);
void print_coff_header(ByteView file, uint64_t record);

// "Line Numbers" and the `count` 6-byte records at `first`, the functions
// named from `symbols`; `place` names what cuts a table that runs past the
// end of `file` ("file" or "member").
void print_line_numbers(ByteView file, uint64_t first, uint64_t count, const char* place,
                        const CoffSymbolTable* symbols);

// The image's symbol table, built when the COFF record is known or the file
// header locates one.
void build_image_symbols(SymbolTableScope& symbols, const PeHeaders& h, const DebugRecords& records);
// With S the MISC, CodeView and COFF records; with L the COFF line numbers;
// with S the symbol table (`symbols`, from build_image_symbols): each closed
// by its empty line.
void print_image_debug_info(const PeHeaders& h, const DebugRecords& records, const CoffSymbolTable* symbols);

// An object's listings over its section table: relocations (B), symbols (S;
// the table is also built for the names of L) and line numbers (L). `object`
// is the object file itself (`place` "file") or an archive member's data
// ("member").
void print_object_relocs(ByteView object, const IMAGE_FILE_HEADER& fh, const char* place);
void print_object_symbols(SymbolTableScope& symbols, ByteView object, const IMAGE_FILE_HEADER& fh, const char* place);
void print_object_lines(ByteView object, const IMAGE_FILE_HEADER& fh, const char* place,
                        const CoffSymbolTable* symbols);

// The directory of a separate debug file, after its section table and
// exported names, then its COFF record's header and symbols.
void print_debug_file_info(ByteView file, const IMAGE_SEPARATE_DEBUG_HEADER& dh, DebugRecords& records);
