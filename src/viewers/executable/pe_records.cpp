// Decoders of the fixed PE/COFF records: the layout of each published record
// as its fields in file order, read through one reader per record.
#include "viewers/executable/pe_records.h"

#include <cstring>
#include <initializer_list>

// Turns raw file bytes into PE/COFF record structs. Most decoders place a reader at the record's
// offset, let read_record run a lambda that assigns the fields, and stamp the result with its file
// offset through placed. The reads carry no offsets, so their order is the layout, and moving or
// dropping one shifts the fields after it. The optional header differs: its size depends on its
// Magic, so it checks the bounds itself. Its result must come first, since decode_data_directory
// starts from the offset stored in it.
IMAGE_DOS_HEADER decode_dos_header(ByteView file) {
  ByteReader walk(file, 0);
  IMAGE_DOS_HEADER h = read_record<IMAGE_DOS_HEADER>(walk, [](ByteReader& r, IMAGE_DOS_HEADER& d) {
    // The sequence has to bring e_lfanew to offset 0x3C: 14 words make 28 bytes, e_res 8 more, the
    // two OEM words 4 and e_res2 20, which is 60.
    for (uint16_t* f : {&d.e_magic, &d.e_cblp, &d.e_cp, &d.e_crlc, &d.e_cparhdr, &d.e_minalloc, &d.e_maxalloc, &d.e_ss,
                        &d.e_sp, &d.e_csum, &d.e_ip, &d.e_cs, &d.e_lfarlc, &d.e_ovno})
      *f = r.le16();
    for (uint16_t& f : d.e_res) f = r.le16();
    d.e_oemid = r.le16();
    d.e_oeminfo = r.le16();
    for (uint16_t& f : d.e_res2) f = r.le16();
    d.e_lfanew = r.le32();
  });
  // A file too short for the header may still hold the signature, so it is read on its own. A
  // 10-byte file starting with "MZ" gives e_magic 0x5A4D with `inside` false.
  if (!h.inside) h.e_magic = le16(file, 0);
  return h;
}

IMAGE_FILE_HEADER decode_file_header(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  // The offset is stamped even on a record that did not fit, so a caller can still tell where it
  // was looked for.
  return placed(off, read_record<IMAGE_FILE_HEADER>(walk, [](ByteReader& r, IMAGE_FILE_HEADER& h) {
                  h.Machine = r.le16();
                  h.NumberOfSections = r.le16();
                  h.TimeDateStamp = r.le32();
                  h.PointerToSymbolTable = r.le32();
                  h.NumberOfSymbols = r.le32();
                  h.SizeOfOptionalHeader = r.le16();
                  h.Characteristics = r.le16();
                }));
}

namespace {

// The standard fields that open every optional header, the ROM one too.
template <typename Header>
void read_standard_fields(ByteReader& r, Header& h) {
  // These reads take 24 bytes. BaseOfData is left to the callers, because PE32+ does not have it.
  h.Magic = r.le16();
  h.MajorLinkerVersion = r.u8();
  h.MinorLinkerVersion = r.u8();
  h.SizeOfCode = r.le32();
  h.SizeOfInitializedData = r.le32();
  h.SizeOfUninitializedData = r.le32();
  h.AddressOfEntryPoint = r.le32();
  h.BaseOfCode = r.le32();
}

// The fields from SectionAlignment to DllCharacteristics, the same in both
// layouts.
void read_common_fields(ByteReader& r, IMAGE_OPTIONAL_HEADER& h) {
  // These reads take 40 bytes, from offset 32 to 72 of the header in both layouts: PE32 spends the
  // 8 bytes before them on two 32-bit fields, PE32+ on one 64-bit field.
  h.SectionAlignment = r.le32();
  h.FileAlignment = r.le32();
  h.MajorOperatingSystemVersion = r.le16();
  h.MinorOperatingSystemVersion = r.le16();
  h.MajorImageVersion = r.le16();
  h.MinorImageVersion = r.le16();
  h.MajorSubsystemVersion = r.le16();
  h.MinorSubsystemVersion = r.le16();
  h.Win32VersionValue = r.le32();
  h.SizeOfImage = r.le32();
  h.SizeOfHeaders = r.le32();
  h.CheckSum = r.le32();
  h.Subsystem = r.le16();
  h.DllCharacteristics = r.le16();
}

// The sum of the reads below for PE32: 24 standard, 8 for the two bases, 40 common, 16 for stack
// and heap, 8 for the last two. PE32+ has 32 for stack and heap, which gives 112.
constexpr uint64_t kPe32Fixed = 96;       // IMAGE_OPTIONAL_HEADER32 up to DataDirectory
constexpr uint64_t kPe32PlusFixed = 112;  // IMAGE_OPTIONAL_HEADER64 up to DataDirectory

}  // namespace

IMAGE_OPTIONAL_HEADER decode_optional_header(ByteView file, uint64_t off) {
  IMAGE_OPTIONAL_HEADER h;
  h.offset = off;
  // Magic is read ahead to choose the size and layout; the reader below starts at the same offset
  // and reads it again in its place. A value other than the PE32+ one is taken as PE32.
  h.Magic = le16(file, off);
  h.pe32plus = h.Magic == kOptionalMagicPe32Plus;
  uint64_t fixed = h.pe32plus ? kPe32PlusFixed : kPe32Fixed;
  // The early return keeps the offset, Magic and layout but leaves NumberOfRvaAndSizes at 0, so
  // loops over the directory do nothing.
  if (!file.has(off, fixed)) return h;
  ByteReader r(file.sub(off, fixed));
  read_standard_fields(r, h);
  // PE32 keeps BaseOfData where PE32+ widens ImageBase to 64 bits; the stack
  // and heap sizes are as wide as the image base.
  if (h.pe32plus) {
    h.ImageBase = r.le64();
  } else {
    h.BaseOfData = r.le32();
    h.ImageBase = r.le32();
  }
  read_common_fields(r, h);
  // Each call moves the reader by 8 or 4 bytes, so the four calls must stay in file order.
  auto wide = [&r, &h]() -> uint64_t { return h.pe32plus ? r.le64() : r.le32(); };
  h.SizeOfStackReserve = wide();
  h.SizeOfStackCommit = wide();
  h.SizeOfHeapReserve = wide();
  h.SizeOfHeapCommit = wide();
  h.LoaderFlags = r.le32();
  h.NumberOfRvaAndSizes = r.le32();
  h.inside = !r.failed();
  // The directory follows the fixed part directly: a header at 0x98 puts it at 0xF8 in PE32 and at
  // 0x108 in PE32+.
  h.data_directory = off + fixed;
  return h;
}

IMAGE_DATA_DIRECTORY decode_data_directory(ByteView file, const IMAGE_OPTIONAL_HEADER& oh, uint32_t index) {
  // Without this test the directory offset would be 0, and entries would be read from the start of
  // the file.
  if (!oh.inside) return IMAGE_DATA_DIRECTORY();
  const uint64_t off = oh.data_directory + uint64_t{IMAGE_DATA_DIRECTORY::kSize} * index;
  ByteReader walk(file, off);
  return placed(off, read_record<IMAGE_DATA_DIRECTORY>(walk, [](ByteReader& r, IMAGE_DATA_DIRECTORY& d) {
                  d.VirtualAddress = r.le32();
                  d.Size = r.le32();
                }));
}

IMAGE_ROM_OPTIONAL_HEADER decode_rom_header(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  return placed(off, read_record<IMAGE_ROM_OPTIONAL_HEADER>(walk, [](ByteReader& r, IMAGE_ROM_OPTIONAL_HEADER& h) {
                  read_standard_fields(r, h);
                  h.BaseOfData = r.le32();
                  h.BaseOfBss = r.le32();
                  h.GprMask = r.le32();
                  for (uint32_t& mask : h.CprMask) mask = r.le32();
                  h.GpValue = r.le32();
                }));
}

IMAGE_SECTION_HEADER read_section_header(ByteReader& walk) {
  // The offset is taken first because the read moves the walk on to the next header.
  const uint64_t off = walk.offset();
  return placed(off, read_record<IMAGE_SECTION_HEADER>(walk, [](ByteReader& r, IMAGE_SECTION_HEADER& h) {
                  const ByteView name = r.bytes(8);  // IMAGE_SIZEOF_SHORT_NAME
                  // An empty view must not reach memcpy. The ninth byte of Name stays 0, so a name
                  // that fills its 8 bytes is still terminated.
                  if (!name.empty()) std::memcpy(h.Name, name.ptr, 8);
                  h.Misc = r.le32();
                  h.VirtualAddress = r.le32();
                  h.SizeOfRawData = r.le32();
                  h.PointerToRawData = r.le32();
                  h.PointerToRelocations = r.le32();
                  h.PointerToLinenumbers = r.le32();
                  h.NumberOfRelocations = r.le16();
                  h.NumberOfLinenumbers = r.le16();
                  h.Characteristics = r.le32();
                }));
}

IMAGE_SECTION_HEADER decode_section_header(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  return read_section_header(walk);
}

IMAGE_SEPARATE_DEBUG_HEADER decode_debug_header(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  return placed(off, read_record<IMAGE_SEPARATE_DEBUG_HEADER>(walk, [](ByteReader& r, IMAGE_SEPARATE_DEBUG_HEADER& h) {
                  h.Signature = r.le16();
                  h.Flags = r.le16();
                  h.Machine = r.le16();
                  h.Characteristics = r.le16();
                  h.TimeDateStamp = r.le32();
                  h.CheckSum = r.le32();
                  h.ImageBase = r.le32();
                  h.SizeOfImage = r.le32();
                  // The section count is 32 bits wide here, against 16 in the file header.
                  h.NumberOfSections = r.le32();
                  h.ExportedNamesSize = r.le32();
                  h.DebugDirectorySize = r.le32();
                  h.SectionAlignment = r.le32();
                  for (uint32_t& word : h.Reserved) word = r.le32();
                }));
}
