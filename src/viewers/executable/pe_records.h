// The fixed records of the PE/COFF format as plain decoded values, each with
// the decode function that reads it from the mapped file at a given offset.
// Every field is read little-endian through a reader over exactly the
// record's bytes; a record that does not lie wholly inside the file decodes
// with `inside` false and every field 0.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/record.h"  // read_record

// The record with the file offset where it was read.
template <typename Record>
Record placed(uint64_t off, Record rec) {
  rec.offset = off;
  return rec;
}

// IMAGE_DOS_HEADER: the dump uses only the signature and e_lfanew.
constexpr uint16_t kDosSignature = 0x5A4D;     // "MZ"
constexpr uint64_t kDosLfanew = 0x3C;          // offset of the NT headers
constexpr uint32_t kNtSignature = 0x00004550;  // "PE\0\0"
constexpr uint16_t kDebugSignature = 0x4944;   // "DI"
constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineAlpha = 0x0184;

struct IMAGE_DOS_HEADER {
  static constexpr uint64_t kSize = 64;
  bool inside = false;  // the whole header lies in the file
  uint64_t offset = 0;
  uint16_t e_magic = 0, e_cblp = 0, e_cp = 0, e_crlc = 0, e_cparhdr = 0, e_minalloc = 0, e_maxalloc = 0;
  uint16_t e_ss = 0, e_sp = 0, e_csum = 0, e_ip = 0, e_cs = 0, e_lfarlc = 0, e_ovno = 0;
  uint16_t e_res[4] = {}, e_oemid = 0, e_oeminfo = 0, e_res2[10] = {};
  uint32_t e_lfanew = 0;
};
// The header at the start of the file; a file too short for it keeps its
// signature (when it has one) and nothing else.
IMAGE_DOS_HEADER decode_dos_header(ByteView file);

struct IMAGE_FILE_HEADER {
  static constexpr uint64_t kSize = 20;
  bool inside = false;
  uint64_t offset = 0;  // where the record lies in the file
  uint16_t Machine = 0, NumberOfSections = 0;
  uint32_t TimeDateStamp = 0, PointerToSymbolTable = 0, NumberOfSymbols = 0;
  uint16_t SizeOfOptionalHeader = 0, Characteristics = 0;
};
IMAGE_FILE_HEADER decode_file_header(ByteView file, uint64_t off);

// Indices of the data directory, as the published format names them.
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_EXPORT = 0;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_IMPORT = 1;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_RESOURCE = 2;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_EXCEPTION = 3;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_SECURITY = 4;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_BASERELOC = 5;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_DEBUG = 6;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_COPYRIGHT = 7;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_GLOBALPTR = 8;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_TLS = 9;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG = 10;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_BOUND_IMPORT = 11;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_IAT = 12;
constexpr uint32_t IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT = 13;

struct IMAGE_DATA_DIRECTORY {
  static constexpr uint64_t kSize = 8;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t VirtualAddress = 0, Size = 0;
};

constexpr uint16_t kOptionalMagicPe32 = 0x10B;
constexpr uint16_t kOptionalMagicPe32Plus = 0x20B;

// IMAGE_OPTIONAL_HEADER32 and IMAGE_OPTIONAL_HEADER64 in one record: the
// fields that are 64 bits wide in PE32+ are held in 64 bits, and `pe32plus`
// tells which layout was read (BaseOfData exists only in PE32).
// The header is read in the layout that its Magic names. A PE32+ header read
// as PE32 would take the upper half of ImageBase for the image base, the
// stack and heap sizes from the wrong words and the data directory from 16
// bytes too early, so every later table of a 64-bit image would be lost.
struct IMAGE_OPTIONAL_HEADER {
  bool inside = false;  // the fixed part, up to the data directory, is in the file
  bool pe32plus = false;
  uint64_t offset = 0;
  uint16_t Magic = 0;
  uint8_t MajorLinkerVersion = 0, MinorLinkerVersion = 0;
  uint32_t SizeOfCode = 0, SizeOfInitializedData = 0, SizeOfUninitializedData = 0;
  uint32_t AddressOfEntryPoint = 0, BaseOfCode = 0, BaseOfData = 0;
  uint64_t ImageBase = 0;
  uint32_t SectionAlignment = 0, FileAlignment = 0;
  uint16_t MajorOperatingSystemVersion = 0, MinorOperatingSystemVersion = 0;
  uint16_t MajorImageVersion = 0, MinorImageVersion = 0;
  uint16_t MajorSubsystemVersion = 0, MinorSubsystemVersion = 0;
  uint32_t Win32VersionValue = 0, SizeOfImage = 0, SizeOfHeaders = 0, CheckSum = 0;
  uint16_t Subsystem = 0, DllCharacteristics = 0;
  uint64_t SizeOfStackReserve = 0, SizeOfStackCommit = 0;
  uint64_t SizeOfHeapReserve = 0, SizeOfHeapCommit = 0;
  uint32_t LoaderFlags = 0, NumberOfRvaAndSizes = 0;
  uint64_t data_directory = 0;  // file offset of DataDirectory[0]
};
IMAGE_OPTIONAL_HEADER decode_optional_header(ByteView file, uint64_t off);
// Entry `index` of the data directory; empty when it lies beyond the file.
IMAGE_DATA_DIRECTORY decode_data_directory(ByteView file, const IMAGE_OPTIONAL_HEADER& oh, uint32_t index);

// The optional header of a ROM image (SizeOfOptionalHeader 56).
struct IMAGE_ROM_OPTIONAL_HEADER {
  static constexpr uint64_t kSize = 56;
  bool inside = false;
  uint64_t offset = 0;
  uint16_t Magic = 0;
  uint8_t MajorLinkerVersion = 0, MinorLinkerVersion = 0;
  uint32_t SizeOfCode = 0, SizeOfInitializedData = 0, SizeOfUninitializedData = 0;
  uint32_t AddressOfEntryPoint = 0, BaseOfCode = 0, BaseOfData = 0, BaseOfBss = 0;
  uint32_t GprMask = 0, CprMask[4] = {}, GpValue = 0;
};
IMAGE_ROM_OPTIONAL_HEADER decode_rom_header(ByteView file, uint64_t off);

struct IMAGE_SECTION_HEADER {
  static constexpr uint64_t kSize = 40;
  bool inside = false;
  uint64_t offset = 0;
  char Name[9] = {};  // the 8 bytes of the name and a terminator
  uint32_t Misc = 0, VirtualAddress = 0, SizeOfRawData = 0, PointerToRawData = 0;
  uint32_t PointerToRelocations = 0, PointerToLinenumbers = 0;
  uint16_t NumberOfRelocations = 0, NumberOfLinenumbers = 0;
  uint32_t Characteristics = 0;
};
IMAGE_SECTION_HEADER decode_section_header(ByteView file, uint64_t off);
// The next section header of a walk over a section table.
IMAGE_SECTION_HEADER read_section_header(ByteReader& walk);

// IMAGE_SEPARATE_DEBUG_HEADER of a "DI" file; its section table follows it.
struct IMAGE_SEPARATE_DEBUG_HEADER {
  static constexpr uint64_t kSize = 48;
  bool inside = false;
  uint64_t offset = 0;
  uint16_t Signature = 0, Flags = 0, Machine = 0, Characteristics = 0;
  uint32_t TimeDateStamp = 0, CheckSum = 0, ImageBase = 0, SizeOfImage = 0;
  uint32_t NumberOfSections = 0, ExportedNamesSize = 0, DebugDirectorySize = 0;
  uint32_t SectionAlignment = 0;
  uint32_t Reserved[2] = {};
};
IMAGE_SEPARATE_DEBUG_HEADER decode_debug_header(ByteView file, uint64_t off);
