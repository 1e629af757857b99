// The import table of an image decoded: one descriptor per imported DLL, then
// the entries of its lookup table, each with its name or ordinal and hint and
// the IAT entry beside it.
#include "viewers/executable/image_linkage.h"

namespace {

IMAGE_IMPORT_DESCRIPTOR read_import_descriptor(ByteReader& walk) {
  const uint64_t off = walk.offset();
  return placed(off, read_record<IMAGE_IMPORT_DESCRIPTOR>(walk, [](ByteReader& r, IMAGE_IMPORT_DESCRIPTOR& d) {
                  d.OriginalFirstThunk = r.le32();
                  d.TimeDateStamp = r.le32();
                  d.ForwarderChain = r.le32();
                  d.Name = r.le32();
                  d.FirstThunk = r.le32();
                }));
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

// IMAGE_IMPORT_BY_NAME: the hint, then the name.
void decode_import_name(const PeHeaders& h, ImportThunk& t) {
  t.name_offset = image_rva_to_ptr(t.name_rva, h);
  t.Name = t.name_offset == kNoOffset ? FileText() : file_text(h.file, t.name_offset + 2);
  t.name_good = t.Name.ptr != nullptr;
  if (!t.name_good) {
    t.Name = bad_rva_text(t.name_rva);
    return;
  }
  t.Hint = le16(h.file, t.name_offset);
}

// The entries of one descriptor. False when its lookup table cannot be
// located, or the entries walked so far exceed what the file can hold (only
// tables that share their entries get there), which ends the walk.
bool walk_thunks(const PeHeaders& h, const ImportModule& m, bool iat_column, uint64_t& budget, ImportSink& sink) {
  const IMAGE_IMPORT_DESCRIPTOR& d = m.descriptor;
  uint32_t table_rva = d.OriginalFirstThunk ? d.OriginalFirstThunk : d.FirstThunk;
  if (table_rva == 0) return false;
  uint64_t table = image_rva_to_ptr(table_rva, h);
  if (table == kNoOffset) return false;
  // An offset of kNoOffset lies past every file, so its reader fails at once.
  ByteReader names(h.file, table);
  ByteReader iat(h.file, d.FirstThunk ? image_rva_to_ptr(d.FirstThunk, h) : kNoOffset);
  ThunkLayout layout = thunk_layout(h);
  const bool bound_column = iat_column || d.TimeDateStamp != 0;
  sink.table(m);
  for (;;) {
    ImportThunk t;
    t.offset = names.offset();
    if (!read_thunk(names, layout, &t.value) || t.value == 0) break;
    if (budget == 0) {
      sink.warning(t.offset, "WARNING: Import lookup tables repeat past the size of the file; list ended!");
      return false;
    }
    --budget;
    t.by_ordinal = (t.value & layout.ordinal_flag) != 0;
    if (t.by_ordinal) {
      t.Ordinal = static_cast<uint16_t>(t.value & 0xFFFF);
    } else {
      t.name_rva = static_cast<uint32_t>(t.value);
      decode_import_name(h, t);
    }
    t.bound_shown = bound_column;
    if (bound_column) t.bound_present = read_thunk(iat, layout, &t.bound);
    sink.thunk(t);
  }
  return true;
}

}  // namespace

uint64_t import_directory(const PeHeaders& h) {
  uint32_t rva = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress;
  if (rva == 0) return kNoOffset;
  return image_rva_to_ptr(rva, h);
}

uint32_t walk_imports(const PeHeaders& h, uint64_t directory, bool entries, bool iat_column, ImportSink& sink) {
  uint64_t budget = h.file.size / thunk_layout(h).width;
  uint32_t counted = 0;
  ByteReader walk(h.file, directory);
  for (;;) {
    ImportModule m;
    m.descriptor = read_import_descriptor(walk);
    const IMAGE_IMPORT_DESCRIPTOR& d = m.descriptor;
    if (!d.inside || (d.TimeDateStamp == 0 && d.Name == 0)) break;
    ++counted;
    m.name = rva_text(h, d.Name, &m.name_good);
    sink.module(m);
    if (!entries) continue;
    if (!walk_thunks(h, m, iat_column, budget, sink)) break;
    sink.module_done(m);
  }
  return counted;
}
