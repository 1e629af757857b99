// The debug directory and the records it points to (COFF, CodeView, MISC),
// the COFF line numbers, the per-section listings of objects, and the steps
// of the image, object and debug-file dumps that print them.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "viewers/executable/coff_symbols.h"
#include "viewers/executable/image_linkage.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/pe_records.h"

struct IMAGE_DEBUG_DIRECTORY {
  static constexpr uint64_t kSize = 28;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t Characteristics = 0, TimeDateStamp = 0;
  uint16_t MajorVersion = 0, MinorVersion = 0;
  uint32_t Type = 0, SizeOfData = 0, AddressOfRawData = 0, PointerToRawData = 0;
};

// The name of a debug type ("???" past OMAP_FROM_SRC).
const char* debug_type_name(uint32_t type);

// Where the debug directory of an image lies and how many bytes it holds;
// offset kNoOffset when it has none that can be placed.
struct DebugTable {
  uint64_t offset = kNoOffset;
  uint64_t size = 0;
};
DebugTable locate_debug_dir(const PeHeaders& h);

class DebugEntrySink : public WalkWarnings {
 public:
  // The table holds `count` entries as its size states; `fit` lie in the file.
  virtual void table(uint64_t offset, uint64_t count, uint64_t fit) = 0;
  virtual void entry(const IMAGE_DEBUG_DIRECTORY& d) = 0;
  virtual void table_end(uint64_t count, uint64_t fit) = 0;
};
// The entries of the table at `off` of `size` bytes in file order, and the
// COFF, CodeView and MISC records they name remembered in `records`. Nothing
// reaches the sink when the table is empty or starts outside the file.
void walk_debug_dir(ByteView file, uint64_t off, uint64_t size, DebugRecords& records, DebugEntrySink& sink);

// IMAGE_DEBUG_MISC: DataType, Length (of the whole record), Unicode, three
// reserved bytes, then the data (for DataType 1 the executable's name).
struct IMAGE_DEBUG_MISC {
  static constexpr uint64_t kSize = 12;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t DataType = 0, Length = 0;
  uint8_t Unicode = 0;
  FileText Data;  // the name, cut at its NUL and at Length; ptr null when empty
};
IMAGE_DEBUG_MISC decode_debug_misc(ByteView file, uint64_t off);
constexpr uint32_t kMiscExeName = 1;

// A CodeView record: its signature, and for "NB10" (CV_INFO_PDB20) the
// fields behind it and the PDB's name.
struct CodeViewRecord {
  uint64_t offset = 0;
  bool inside = false;  // the signature lies in the file
  uint32_t CvSignature = 0;
  char signature_text[5] = {};  // its four bytes
  bool nb10 = false;
  bool nb10_inside = false;  // the NB10 fields lie in the file
  uint32_t Offset = 0, Signature = 0, Age = 0;
  FileText PdbFileName;
};
CodeViewRecord decode_codeview(ByteView file, uint64_t off);

// IMAGE_COFF_SYMBOLS_HEADER; the two "Lva" fields count from its start.
struct IMAGE_COFF_SYMBOLS_HEADER {
  static constexpr uint64_t kSize = 32;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t NumberOfSymbols = 0, LvaToFirstSymbol = 0, NumberOfLinenumbers = 0, LvaToFirstLinenumber = 0;
  uint32_t RvaToFirstByteOfCode = 0, RvaToLastByteOfCode = 0, RvaToFirstByteOfData = 0, RvaToLastByteOfData = 0;
};
IMAGE_COFF_SYMBOLS_HEADER decode_coff_header(ByteView file, uint64_t off);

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
