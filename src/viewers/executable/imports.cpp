// The import table of an image: one block per imported DLL with the names or
// ordinals it takes, the bound column, and the feed of the import trail.
#include <cinttypes>

#include "kit/output.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"
#include "viewers/executable/image_run.h"

namespace {

struct IMAGE_IMPORT_DESCRIPTOR {
  static constexpr uint64_t kSize = 20;
  bool inside = false;
  uint32_t OriginalFirstThunk = 0, TimeDateStamp = 0, ForwarderChain = 0, Name = 0, FirstThunk = 0;
};

IMAGE_IMPORT_DESCRIPTOR read_import_descriptor(ByteReader& walk) {
  return read_record<IMAGE_IMPORT_DESCRIPTOR>(walk, [](ByteReader& r, IMAGE_IMPORT_DESCRIPTOR& d) {
    d.OriginalFirstThunk = r.le32();
    d.TimeDateStamp = r.le32();
    d.ForwarderChain = r.le32();
    d.Name = r.le32();
    d.FirstThunk = r.le32();
  });
}

// Lookup and IAT entries: 32 bits in PE32, 64 bits in PE32+, the ordinal
// flag in the top bit. A 64-bit image's table read in 32-bit steps would take
// the upper half of every entry for an entry of its own and end the list at
// the first one.
struct ThunkLayout {
  uint64_t width;
  uint64_t ordinal_flag;
};

ThunkLayout thunk_layout(const PeHeaders& h) {
  return h.oh.pe32plus ? ThunkLayout{8, 1ull << 63} : ThunkLayout{4, 1ull << 31};
}

// The next entry of a lookup table or IAT; false once the table has left the
// file (or was never in it).
bool read_thunk(ByteReader& table, const ThunkLayout& t, uint64_t* value) {
  *value = t.width == 8 ? table.le64() : table.le32();
  return !table.failed();
}

void print_import_name(const PeHeaders& h, uint32_t rva) {
  uint64_t off = image_rva_to_ptr(rva, h);
  FileText name = off == kNoOffset ? FileText() : file_text(h.file, off + 2);
  if (name.ptr == nullptr) {
    FileText bad = bad_rva_text(rva);
    out_message("  %4s  %.*s", "?", bad.len, bad.ptr);
    return;
  }
  out_message("  %4u  %.*s", le16(h.file, off), name.len, name.ptr);
}

// The entries of one descriptor. False when its lookup table cannot be
// located, or the entries walked so far exceed what the file can hold (only
// tables that share their entries get there), which ends the listing.
bool print_thunks(const PeHeaders& h, const IMAGE_IMPORT_DESCRIPTOR& d, uint64_t& budget) {
  uint32_t table_rva = d.OriginalFirstThunk ? d.OriginalFirstThunk : d.FirstThunk;
  if (table_rva == 0) return false;
  uint64_t table = image_rva_to_ptr(table_rva, h);
  if (table == kNoOffset) return false;
  // An offset of kNoOffset lies past every file, so its reader fails at once.
  ByteReader names(h.file, table);
  ByteReader iat(h.file, d.FirstThunk ? image_rva_to_ptr(d.FirstThunk, h) : kNoOffset);
  ThunkLayout t = thunk_layout(h);
  bool bound_column = image_options().gbShowIatThunks || d.TimeDateStamp != 0;
  out_text("  Ordn  Name\n");
  uint64_t entry = 0;
  while (read_thunk(names, t, &entry) && entry != 0) {
    if (budget == 0) {
      out_text("WARNING: Import lookup tables repeat past the size of the file; list ended!\n");
      return false;
    }
    --budget;
    if (entry & t.ordinal_flag)
      out_message("  %4u", static_cast<unsigned>(entry & 0xFFFF));
    else
      print_import_name(h, static_cast<uint32_t>(entry));
    if (bound_column) {
      uint64_t bound = 0;
      if (read_thunk(iat, t, &bound))
        out_message(" (Bound to: %08" PRIX64 ")", bound);
      else
        out_text(" (Bound to: <no IAT>)");
    }
    out_text("\n");
  }
  return true;
}

void print_descriptor_lines(const IMAGE_IMPORT_DESCRIPTOR& d) {
  out_message("  OrigFirstThunk:  %08X (Unbound IAT)\n", d.OriginalFirstThunk);
  out_message("  TimeDateStamp:   %08X", d.TimeDateStamp);
  if (d.TimeDateStamp != 0)
    out_message(" -> %s", stamp_text(d.TimeDateStamp));
  else
    out_text(" (NULL)\n");
  out_message("  ForwarderChain:  %08X\n", d.ForwarderChain);
  out_message("  First thunk RVA: %08X\n", d.FirstThunk);
}

}  // namespace

void print_imports(const PeHeaders& h) {
  uint32_t rva = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress;
  if (rva == 0) return;
  uint64_t off = image_rva_to_ptr(rva, h);
  if (off == kNoOffset) return;
  out_message("Imports Table: %s. %s\n",
              image_options().gbDumpImportNames ? "with entry name(s)" : "just library name(s)",
              image_options().gbFollowImports ? "(follow)" : "");
  uint64_t budget = h.file.size / thunk_layout(h).width;
  uint32_t counted = 0;
  ByteReader walk(h.file, off);
  for (;;) {
    IMAGE_IMPORT_DESCRIPTOR d = read_import_descriptor(walk);
    if (!d.inside || (d.TimeDateStamp == 0 && d.Name == 0)) break;
    ++counted;
    bool good = false;
    FileText name = rva_text(h, d.Name, &good);
    out_message("  %.*s\n", name.len, name.ptr);
    if (image_options().gbFollowImports && good) image_run().trail.queue.add(name.ptr, static_cast<size_t>(name.len));
    if (!image_options().gbDumpImportNames) continue;
    print_descriptor_lines(d);
    if (!print_thunks(h, d, budget)) break;
    out_text("\n");
  }
  if (counted) out_text("\n");
}
