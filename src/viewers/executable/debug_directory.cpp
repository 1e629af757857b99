// The debug directory of images and separate debug files: where it lies, its
// table, and the three records the later listings print.
#include "kit/names.h"
#include "kit/output.h"
#include "viewers/executable/debug_info.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_tables.h"

namespace {

struct IMAGE_DEBUG_DIRECTORY {
  static constexpr uint64_t kSize = 28;
  bool inside = false;
  uint32_t Characteristics = 0, TimeDateStamp = 0;
  uint16_t MajorVersion = 0, MinorVersion = 0;
  uint32_t Type = 0, SizeOfData = 0, AddressOfRawData = 0, PointerToRawData = 0;
};

IMAGE_DEBUG_DIRECTORY decode_debug_entry(ByteView file, uint64_t off) {
  IMAGE_DEBUG_DIRECTORY d;
  ByteReader r(file.sub(off, IMAGE_DEBUG_DIRECTORY::kSize));
  d.Characteristics = r.le32();
  d.TimeDateStamp = r.le32();
  d.MajorVersion = r.le16();
  d.MinorVersion = r.le16();
  d.Type = r.le32();
  d.SizeOfData = r.le32();
  d.AddressOfRawData = r.le32();
  d.PointerToRawData = r.le32();
  d.inside = !r.failed();
  return d;
}

constexpr uint32_t kDebugTypeCoff = 1;
constexpr uint32_t kDebugTypeCodeView = 2;
constexpr uint32_t kDebugTypeMisc = 4;

constexpr const char* kDebugTypes[] = {
    "UNKNOWN/BORLAND", "COFF", "CODEVIEW", "FPO", "MISC", "EXCEPTION", "FIXUP", "OMAP_TO_SRC", "OMAP_FROM_SRC",
};

// The record of an entry, when it starts inside the file.
uint64_t record_of(ByteView file, const IMAGE_DEBUG_DIRECTORY& d) {
  return d.PointerToRawData < file.size ? d.PointerToRawData : kNoOffset;
}

void remember_record(ByteView file, const IMAGE_DEBUG_DIRECTORY& d, DebugRecords& records) {
  switch (d.Type) {
    case kDebugTypeCoff: records.coff = record_of(file, d); break;
    case kDebugTypeCodeView: records.codeview = record_of(file, d); break;
    case kDebugTypeMisc: records.misc = record_of(file, d); break;
    default: break;
  }
}

}  // namespace

uint64_t debug_section_bytes(uint32_t size) {
  return size % IMAGE_DEBUG_DIRECTORY::kSize == 0 ? size : uint64_t{size} * IMAGE_DEBUG_DIRECTORY::kSize;
}

void print_debug_dir(ByteView file, uint64_t off, uint64_t size, DebugRecords& records) {
  uint64_t count = size / IMAGE_DEBUG_DIRECTORY::kSize;
  if (count == 0 || off >= file.size) return;
  uint64_t fit = records_that_fit(file, off, count, IMAGE_DEBUG_DIRECTORY::kSize);
  if (image_options().gbDumpDebugDir)
    out_text(
        "Debug Formats in File:\n"
        "  Type            Size     Address  FilePtr  Charactr TimeDate Version\n"
        "  --------------- -------- -------- -------- -------- -------- --------\n");
  for (uint64_t i = 0; i < fit; ++i) {
    IMAGE_DEBUG_DIRECTORY d = decode_debug_entry(file, off + i * IMAGE_DEBUG_DIRECTORY::kSize);
    if (image_options().gbDumpDebugDir)
      out_message("  %-15s %08X %08X %08X %08X %08X %u.%02u\n", name_at(kDebugTypes, d.Type, "???"), d.SizeOfData,
                  d.AddressOfRawData, d.PointerToRawData, d.Characteristics, d.TimeDateStamp, d.MajorVersion,
                  d.MinorVersion);
    remember_record(file, d, records);
  }
  if (!image_options().gbDumpDebugDir) return;
  if (fit < count) warn_table_cut("Debug directory", "file", fit, count);
  out_text("\n");
}

void scan_debug_dir(const PeHeaders& h, DebugRecords& records) {
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, 6);
  if (dir.VirtualAddress == 0) return;
  // Older linkers give the directory a ".debug" section of its own and count
  // its Size in entries; later ones (EFI images) keep the section but count
  // bytes. A Size that is a whole number of entries is taken as bytes.
  IMAGE_SECTION_HEADER debug = image_find_section(".debug", h);
  if (debug.inside && debug.VirtualAddress == dir.VirtualAddress) {
    print_debug_dir(h.file, section_raw_offset(h, debug), debug_section_bytes(dir.Size), records);
    return;
  }
  uint64_t off = image_rva_to_ptr(dir.VirtualAddress, h);
  if (off == kNoOffset) return;
  print_debug_dir(h.file, off, dir.Size, records);
}
