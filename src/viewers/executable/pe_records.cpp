// Decoders of the fixed PE/COFF records: the layout of each published record
// as offsets into the mapped file.
#include "viewers/executable/pe_records.h"

#include <cstring>

IMAGE_FILE_HEADER decode_file_header(ByteView file, uint64_t off) {
  IMAGE_FILE_HEADER h;
  ByteView v = file.sub(off, IMAGE_FILE_HEADER::kSize);
  if (v.empty()) return h;
  h.inside = true;
  h.Machine = le16(v, 0);
  h.NumberOfSections = le16(v, 2);
  h.TimeDateStamp = le32(v, 4);
  h.PointerToSymbolTable = le32(v, 8);
  h.NumberOfSymbols = le32(v, 12);
  h.SizeOfOptionalHeader = le16(v, 16);
  h.Characteristics = le16(v, 18);
  return h;
}

namespace {

// The standard fields that open every optional header, the ROM one too.
template <typename Header>
void decode_standard_fields(ByteView v, Header& h) {
  h.Magic = le16(v, 0);
  h.MajorLinkerVersion = u8(v, 2);
  h.MinorLinkerVersion = u8(v, 3);
  h.SizeOfCode = le32(v, 4);
  h.SizeOfInitializedData = le32(v, 8);
  h.SizeOfUninitializedData = le32(v, 12);
  h.AddressOfEntryPoint = le32(v, 16);
  h.BaseOfCode = le32(v, 20);
}

// The fields from MajorOperatingSystemVersion to DllCharacteristics sit at the
// same offsets in both layouts.
void decode_common_tail(ByteView v, IMAGE_OPTIONAL_HEADER& h) {
  h.SectionAlignment = le32(v, 32);
  h.FileAlignment = le32(v, 36);
  h.MajorOperatingSystemVersion = le16(v, 40);
  h.MinorOperatingSystemVersion = le16(v, 42);
  h.MajorImageVersion = le16(v, 44);
  h.MinorImageVersion = le16(v, 46);
  h.MajorSubsystemVersion = le16(v, 48);
  h.MinorSubsystemVersion = le16(v, 50);
  h.Win32VersionValue = le32(v, 52);
  h.SizeOfImage = le32(v, 56);
  h.SizeOfHeaders = le32(v, 60);
  h.CheckSum = le32(v, 64);
  h.Subsystem = le16(v, 68);
  h.DllCharacteristics = le16(v, 70);
}

constexpr uint64_t kPe32Fixed = 96;      // IMAGE_OPTIONAL_HEADER32 up to DataDirectory
constexpr uint64_t kPe32PlusFixed = 112;  // IMAGE_OPTIONAL_HEADER64 up to DataDirectory

}  // namespace

IMAGE_OPTIONAL_HEADER decode_optional_header(ByteView file, uint64_t off) {
  IMAGE_OPTIONAL_HEADER h;
  h.Magic = le16(file, off);
  h.pe32plus = h.Magic == kOptionalMagicPe32Plus;
  uint64_t fixed = h.pe32plus ? kPe32PlusFixed : kPe32Fixed;
  ByteView v = file.sub(off, fixed);
  if (v.empty()) return h;
  h.inside = true;
  h.data_directory = off + fixed;
  decode_standard_fields(v, h);
  decode_common_tail(v, h);
  if (h.pe32plus) {
    h.ImageBase = le64(v, 24);
    h.SizeOfStackReserve = le64(v, 72);
    h.SizeOfStackCommit = le64(v, 80);
    h.SizeOfHeapReserve = le64(v, 88);
    h.SizeOfHeapCommit = le64(v, 96);
    h.LoaderFlags = le32(v, 104);
    h.NumberOfRvaAndSizes = le32(v, 108);
  } else {
    h.BaseOfData = le32(v, 24);
    h.ImageBase = le32(v, 28);
    h.SizeOfStackReserve = le32(v, 72);
    h.SizeOfStackCommit = le32(v, 76);
    h.SizeOfHeapReserve = le32(v, 80);
    h.SizeOfHeapCommit = le32(v, 84);
    h.LoaderFlags = le32(v, 88);
    h.NumberOfRvaAndSizes = le32(v, 92);
  }
  return h;
}

IMAGE_DATA_DIRECTORY decode_data_directory(ByteView file, const IMAGE_OPTIONAL_HEADER& oh,
                                           uint32_t index) {
  IMAGE_DATA_DIRECTORY d;
  if (!oh.inside) return d;
  ByteView v = file.sub(oh.data_directory + 8ull * index, 8);
  if (v.empty()) return d;
  d.inside = true;
  d.VirtualAddress = le32(v, 0);
  d.Size = le32(v, 4);
  return d;
}

IMAGE_ROM_OPTIONAL_HEADER decode_rom_header(ByteView file, uint64_t off) {
  IMAGE_ROM_OPTIONAL_HEADER h;
  ByteView v = file.sub(off, IMAGE_ROM_OPTIONAL_HEADER::kSize);
  if (v.empty()) return h;
  h.inside = true;
  decode_standard_fields(v, h);
  h.BaseOfData = le32(v, 24);
  h.BaseOfBss = le32(v, 28);
  h.GprMask = le32(v, 32);
  for (int i = 0; i < 4; ++i) h.CprMask[i] = le32(v, 36 + 4 * i);
  h.GpValue = le32(v, 52);
  return h;
}

IMAGE_SECTION_HEADER decode_section_header(ByteView file, uint64_t off) {
  IMAGE_SECTION_HEADER h;
  ByteView v = file.sub(off, IMAGE_SECTION_HEADER::kSize);
  if (v.empty()) return h;
  h.inside = true;
  std::memcpy(h.Name, v.ptr, 8);
  h.Misc = le32(v, 8);
  h.VirtualAddress = le32(v, 12);
  h.SizeOfRawData = le32(v, 16);
  h.PointerToRawData = le32(v, 20);
  h.PointerToRelocations = le32(v, 24);
  h.PointerToLinenumbers = le32(v, 28);
  h.NumberOfRelocations = le16(v, 32);
  h.NumberOfLinenumbers = le16(v, 34);
  h.Characteristics = le32(v, 36);
  return h;
}

IMAGE_SEPARATE_DEBUG_HEADER decode_debug_header(ByteView file, uint64_t off) {
  IMAGE_SEPARATE_DEBUG_HEADER h;
  ByteView v = file.sub(off, IMAGE_SEPARATE_DEBUG_HEADER::kSize);
  if (v.empty()) return h;
  h.inside = true;
  h.Signature = le16(v, 0);
  h.Flags = le16(v, 2);
  h.Machine = le16(v, 4);
  h.Characteristics = le16(v, 6);
  h.TimeDateStamp = le32(v, 8);
  h.CheckSum = le32(v, 12);
  h.ImageBase = le32(v, 16);
  h.SizeOfImage = le32(v, 20);
  h.NumberOfSections = le32(v, 24);
  h.ExportedNamesSize = le32(v, 28);
  h.DebugDirectorySize = le32(v, 32);
  h.SectionAlignment = le32(v, 36);
  return h;
}
