// The debug directory of images and separate debug files: where it lies, its
// table decoded, and the three records the later listings print.
#include "kit/names.h"
#include "kit/output.h"
#include "viewers/executable/debug_info.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_tables.h"

namespace {

// Takes the offset before the read moves `walk`, so the entry carries its own place in the file.
// The lambda reads the fields in file order, 4 + 4 + 2 + 2 + 4 * 4 = 28 bytes, which is kSize;
// that is why repeated calls on one reader step from entry to entry.
IMAGE_DEBUG_DIRECTORY read_debug_entry(ByteReader& walk) {
  const uint64_t off = walk.offset();
  return placed(off, read_record<IMAGE_DEBUG_DIRECTORY>(walk, [](ByteReader& r, IMAGE_DEBUG_DIRECTORY& d) {
                  d.Characteristics = r.le32();
                  d.TimeDateStamp = r.le32();
                  d.MajorVersion = r.le16();
                  d.MinorVersion = r.le16();
                  d.Type = r.le32();
                  d.SizeOfData = r.le32();
                  d.AddressOfRawData = r.le32();
                  d.PointerToRawData = r.le32();
                }));
}

constexpr uint32_t kDebugTypeCoff = 1;
constexpr uint32_t kDebugTypeCodeView = 2;
constexpr uint32_t kDebugTypeMisc = 4;

constexpr const char* kDebugTypes[] = {
    "UNKNOWN/BORLAND", "COFF", "CODEVIEW", "FPO", "MISC", "EXCEPTION", "FIXUP", "OMAP_TO_SRC", "OMAP_FROM_SRC",
};

// The record of an entry, when it starts inside the file.
uint64_t record_of(ByteView file, const IMAGE_DEBUG_DIRECTORY& d) {
  // Only the start is tested, and an offset equal to the file's size is already outside. Whether
  // the whole record fits is found out later by its decoder.
  return d.PointerToRawData < file.size ? d.PointerToRawData : kNoOffset;
}

// A later entry of the same type replaces the earlier one, and sets the field to kNoOffset when
// its record starts outside the file.
void remember_record(ByteView file, const IMAGE_DEBUG_DIRECTORY& d, DebugRecords& records) {
  switch (d.Type) {
    case kDebugTypeCoff: records.coff = record_of(file, d); break;
    case kDebugTypeCodeView: records.codeview = record_of(file, d); break;
    case kDebugTypeMisc: records.misc = record_of(file, d); break;
    default: break;
  }
}

// The option is tested in the table methods rather than around the walk, so the records are
// remembered even when nothing is listed. Warnings are printed whatever the option says.
class DebugEntryPrinter : public DebugEntrySink {
 public:
  void warning(uint64_t /*offset*/, const char* text) override { out_message("%s\n", text); }
  void table(uint64_t /*offset*/, uint64_t /*count*/, uint64_t /*fit*/) override {
    if (!image_options().gbDumpDebugDir) return;
    out_text(
        "Debug Formats in File:\n"
        "  Type            Size     Address  FilePtr  Charactr TimeDate Version\n"
        "  --------------- -------- -------- -------- -------- -------- --------\n");
  }
  void entry(const IMAGE_DEBUG_DIRECTORY& d) override {
    if (!image_options().gbDumpDebugDir) return;
    // The first column is as wide as the longest name, "UNKNOWN/BORLAND" with 15 characters.
    // Version 2 and 5 prints as 2.05.
    out_message("  %-15s %08X %08X %08X %08X %08X %u.%02u\n", debug_type_name(d.Type), d.SizeOfData, d.AddressOfRawData,
                d.PointerToRawData, d.Characteristics, d.TimeDateStamp, d.MajorVersion, d.MinorVersion);
  }
  void table_end(uint64_t count, uint64_t fit) override {
    if (!image_options().gbDumpDebugDir) return;
    if (fit < count) warn_table_cut("Debug directory", "file", fit, count);
    out_text("\n");
  }
};

}  // namespace

const char* debug_type_name(uint32_t type) { return name_at(kDebugTypes, type, "???"); }

uint64_t debug_section_bytes(uint32_t size) {
  // A Size of 56 is two entries in bytes and stays 56; a Size of 2 counts entries and also gives
  // 56. Widening before the multiplication keeps a large count from wrapping at 32 bits.
  return size % IMAGE_DEBUG_DIRECTORY::kSize == 0 ? size : uint64_t{size} * IMAGE_DEBUG_DIRECTORY::kSize;
}

void walk_debug_dir(ByteView file, uint64_t off, uint64_t size, DebugRecords& records, DebugEntrySink& sink) {
  // The division drops a partial entry at the end: 60 bytes hold 2 entries.
  uint64_t count = size / IMAGE_DEBUG_DIRECTORY::kSize;
  if (count == 0 || off >= file.size) return;
  uint64_t fit = records_that_fit(file, off, count, IMAGE_DEBUG_DIRECTORY::kSize);
  sink.table(off, count, fit);
  ByteReader walk(file, off);
  // Runs to `fit`, not to the stated count, so no entry is read past the end of the file.
  for (uint64_t i = 0; i < fit; ++i) {
    IMAGE_DEBUG_DIRECTORY d = read_debug_entry(walk);
    sink.entry(d);
    remember_record(file, d, records);
  }
  sink.table_end(count, fit);
}

void print_debug_dir(ByteView file, uint64_t off, uint64_t size, DebugRecords& records) {
  DebugEntryPrinter printer;
  walk_debug_dir(file, off, size, records, printer);
}

DebugTable locate_debug_dir(const PeHeaders& h) {
  DebugTable t;
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_DEBUG);
  // The table returned here still has offset kNoOffset, which scan_debug_dir takes as nothing to
  // print.
  if (dir.VirtualAddress == 0) return t;
  // Older linkers give the directory a ".debug" section of its own and count
  // its Size in entries; later ones (EFI images) keep the section but count
  // bytes. A Size that is a whole number of entries is taken as bytes.
  IMAGE_SECTION_HEADER debug = image_find_section(".debug", h);
  if (debug.inside && debug.VirtualAddress == dir.VirtualAddress) {
    t.offset = section_raw_offset(h, debug);
    t.size = debug_section_bytes(dir.Size);
    return t;
  }
  t.offset = image_rva_to_ptr(dir.VirtualAddress, h);
  t.size = dir.Size;
  return t;
}

void scan_debug_dir(const PeHeaders& h, DebugRecords& records) {
  DebugTable t = locate_debug_dir(h);
  if (t.offset != kNoOffset) print_debug_dir(h.file, t.offset, t.size, records);
}
