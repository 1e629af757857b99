// The JSON form of COFF objects ("coff-object"), archive libraries
// ("coff-archive", each object member's account nested in its member) and
// the COFF symbol table that any document of the family holds ("symbols").
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "viewers/executable/coff_symbols.h"
#include "viewers/executable/pe_records.h"

// The document of an object file whose file header is `fh`.
void coff_object_json(ByteView object, const IMAGE_FILE_HEADER& fh);
// The document of an archive library (the file opens with "!<arch>\n").
void coff_archive_json(ByteView file);
// The "file_header" member: the IMAGE_FILE_HEADER `fh`, which lies at
// `offset` in the file (objects, archive members, images, ROM images).
void coff_file_header_json(const IMAGE_FILE_HEADER& fh, uint64_t offset);
// The "symbols" member: every symbol of `table` (an empty array without one)
// with its auxiliary records. `base` is where the view the table was built
// on starts in the file (0 but for an archive member), added to every
// offset; `place` names what cuts a table that runs past its end ("file" or
// "member").
void coff_symbols_json(const CoffSymbolTable* table, uint64_t base, const char* place);
// The "line_numbers" member: the `count` IMAGE_LINENUMBER records of `view`
// at `first` that lie in it, a function's line 0 named from `symbols`;
// `base` and `place` as for the symbols.
void coff_line_numbers_json(ByteView view, uint64_t first, uint64_t count, uint64_t base, const char* place,
                            const CoffSymbolTable* symbols);
