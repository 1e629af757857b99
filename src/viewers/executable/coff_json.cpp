// The JSON writer of COFF objects and archive libraries, fed by the decoded
// records and the same walks as the listings. Everything the listings show
// at their fullest is written whatever the option letters say; the hex
// dumps of the sections are not.
#include "viewers/executable/coff_json.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "kit/json.h"
#include "viewers/executable/archive.h"
#include "viewers/executable/coff_records.h"
#include "viewers/executable/image_print.h"
#include "viewers/executable/image_tables.h"

namespace {

// The text of the listings' warning for a table cut at the end of its view.
void table_cut(uint64_t offset, const char* what, const char* place, uint64_t fit, uint64_t count) {
  // For the tables the two numbers count records, but member_json passes bytes for member data
  // that the file cuts short.
  char text[160];
  std::snprintf(text, sizeof text, "WARNING: %s cut at the end of the %s: %" PRIu64 " of %" PRIu64 " fit", what, place,
                fit, count);
  json().diagnostic(offset, text);
}

ByteView file_text_view(FileText t) {
  // A null text becomes an empty view, so callers can pass on a name without testing it.
  return t.ptr ? ByteView(reinterpret_cast<const uint8_t*>(t.ptr), static_cast<uint64_t>(t.len)) : ByteView();
}

// ---- symbols ----

void aux_records_json(const CoffSymbolTable& table, const CoffSymbol& s, uint64_t base) {
  json().key("aux");
  json().begin_array();
  // The loop is bounded by the records that the symbol table holds, while symbol_json writes
  // NumberOfAuxSymbols as the record states it; the two can differ.
  const uint64_t held = s.aux_held();
  const IMAGE_SYMBOL& r = s.record();
  for (uint64_t k = 0; k < held; ++k) {
    // Offsets inside the view serve for decoding; base is added only on output, to turn them into
    // file offsets.
    const uint64_t at = s.aux_offset() + k * IMAGE_SYMBOL::kSize;
    json().begin_object();
    json().field("offset", base + at);
    // The storage class decides only how the first record is read. Later ones, and classes not
    // handled here, yield an object with nothing but its offset. A file name takes all held
    // records as one field: two records of 18 bytes give it up to 36 bytes.
    if (k == 0 && r.StorageClass == IMAGE_SYM_CLASS_FILE) {
      // The name fills as many records as it needs.
      json().field_text("Name", decode_aux_file_name(table.file(), at, held, held * IMAGE_SYMBOL::kSize));
    } else if (k == 0 && r.StorageClass == IMAGE_SYM_CLASS_EXTERNAL && is_function_type(r.Type)) {
      // The class alone is not enough: external data symbols share it, so the type must say
      // function before the record is read this way.
      const IMAGE_AUX_SYMBOL_FUNCTION f = decode_aux_function(table.file(), at);
      json().field("TagIndex", f.TagIndex);
      json().field("TotalSize", f.TotalSize);
      json().field("PointerToLinenumber", f.PointerToLinenumber);
      json().field("PointerToNextFunction", f.PointerToNextFunction);
    } else if (k == 0 && r.StorageClass == IMAGE_SYM_CLASS_STATIC) {
      const IMAGE_AUX_SYMBOL_SECTION a = decode_aux_section(table.file(), at);
      json().field("Length", a.Length);
      json().field("NumberOfRelocations", a.NumberOfRelocations);
      json().field("NumberOfLinenumbers", a.NumberOfLinenumbers);
      json().field("CheckSum", a.CheckSum);
      json().field("Number", a.Number);
      json().field("Selection", a.Selection);
    }
    json().end_object();
  }
  json().end_array();
}

void symbol_json(const CoffSymbolTable& table, CoffSymbol& s, uint64_t base) {
  const IMAGE_SYMBOL& r = s.record();
  json().begin_object();
  json().field("index", s.index());
  json().field("offset", base + r.offset);
  json().field_text("Name", file_text_view(s.name()));
  json().field("Value", r.Value);
  json().field("SectionNumber", r.SectionNumber);
  json().field("Type", r.Type);
  json().field("StorageClass", r.StorageClass);
  json().field("NumberOfAuxSymbols", r.NumberOfAuxSymbols);
  // Written for each symbol, so one without auxiliary records has an empty "aux" array rather than
  // no key.
  aux_records_json(table, s, base);
  json().end_object();
}

// ---- sections, relocations, line numbers ----

void relocations_json(ByteView object, const IMAGE_SECTION_HEADER& s, uint64_t base, const char* place) {
  json().key("relocations");
  json().begin_array();
  // A zero pointer means no table, whatever the count says; section_json still writes the stated
  // count, and no cut is reported for it.
  const uint64_t count = s.PointerToRelocations != 0 ? s.NumberOfRelocations : 0;
  // Settled before the loop, so that a count larger than the view can hold costs no reads past its
  // end.
  const uint64_t fit = records_that_fit(object, s.PointerToRelocations, count, IMAGE_RELOCATION::kSize);
  for (uint64_t k = 0; k < fit; ++k) {
    const IMAGE_RELOCATION x = decode_relocation(object, s.PointerToRelocations + k * IMAGE_RELOCATION::kSize);
    json().begin_object();
    json().field("offset", base + x.offset);
    json().field("VirtualAddress", x.VirtualAddress);
    json().field("SymbolTableIndex", x.SymbolTableIndex);
    json().field("Type", x.Type);
    json().end_object();
  }
  json().end_array();
  if (fit < count) table_cut(base + s.PointerToRelocations, "Relocations", place, fit, count);
}

void section_json(ByteView object, uint32_t number, const IMAGE_SECTION_HEADER& s, uint64_t base, const char* place,
                  bool listings, const CoffSymbolTable* symbols) {
  json().begin_object();
  json().field("number", number);
  // Section numbers start at 1 and the subtraction is unsigned, so 0 must not be passed. Section 3
  // has its header at base + 20 + 2 * 40 = base + 100.
  json().field("offset", base + IMAGE_FILE_HEADER::kSize + uint64_t{number - 1} * IMAGE_SECTION_HEADER::kSize);
  json().field_text("Name", s.Name);
  // Misc is the union of the physical address and the virtual size; for objects it goes out under
  // the first of these names.
  json().field("PhysicalAddress", s.Misc);
  json().field("VirtualAddress", s.VirtualAddress);
  json().field("SizeOfRawData", s.SizeOfRawData);
  json().field("PointerToRawData", s.PointerToRawData);
  json().field("PointerToRelocations", s.PointerToRelocations);
  json().field("PointerToLinenumbers", s.PointerToLinenumbers);
  json().field("NumberOfRelocations", s.NumberOfRelocations);
  json().field("NumberOfLinenumbers", s.NumberOfLinenumbers);
  json().field("Characteristics", s.Characteristics);
  // Once the listings have ended, the "relocations" and "line_numbers" keys are left out
  // altogether, which sets them apart from empty arrays.
  if (listings) {
    relocations_json(object, s, base, place);
    coff_line_numbers_json(object, s.PointerToLinenumbers, s.NumberOfLinenumbers, base, place, symbols);
  }
  json().end_object();
}

// The section table that follows the file header: a table that runs past the
// end of the view stops at its first fully blank entry, and its listings at
// the first entry whose name, Misc and VirtualAddress are zero.
void sections_json(ByteView object, const IMAGE_FILE_HEADER& fh, uint64_t base, const char* place,
                   const CoffSymbolTable* symbols) {
  // Blank entries matter only when the table overruns the view. In a table that fits, a blank
  // entry is written like any other section.
  const bool past_end = sections_past_end(object, IMAGE_FILE_HEADER::kSize, fh.NumberOfSections);
  json().key("sections");
  json().begin_array();
  // The reader moves on by one header with each read, in step with i; at is computed beside it
  // because the diagnostics need the entry's offset.
  ByteReader walk(object, IMAGE_FILE_HEADER::kSize);
  bool listings = true;
  for (uint32_t i = 0; i < fh.NumberOfSections; ++i) {
    const uint64_t at = IMAGE_FILE_HEADER::kSize + uint64_t{i} * IMAGE_SECTION_HEADER::kSize;
    const IMAGE_SECTION_HEADER s = read_section_header(walk);
    const bool blank = past_end && section_fully_blank(s);
    if (blank) json().diagnostic(base + at, "WARNING: Aborting list on fully BLANK entry!");
    // A fully blank entry is one with a null name and address too, so the
    // listings end with the table at the latest.
    if (listings && past_end && section_name_virtual_null(s)) {
      char text[80];
      // The number is in hex here, so the eleventh section shows as 0B.
      std::snprintf(text, sizeof text, "WARNING: Section %02X Aborting as Name, Virtual,... BLANK!", i + 1);
      json().diagnostic(base + at, text);
      // Stays false for the rest of the table: this section and those after it are still written,
      // but without their listings.
      listings = false;
    }
    // Comes after both diagnostics, so a fully blank entry can raise the two of them, and before
    // section_json, so the entry itself is not written.
    if (blank) break;
    section_json(object, i + 1, s, base, place, listings, symbols);
  }
  json().end_array();
}

// The members of an object's account, in the object document or nested in an
// archive member.
void object_members_json(ByteView object, const IMAGE_FILE_HEADER& fh, uint64_t base, const char* place) {
  coff_file_header_json(fh, base);
  // The scope must outlive the two calls at the end, which use the table that build returns
  // through a plain pointer.
  SymbolTableScope scope;
  // Built before the sections although the symbols are written last, because line numbers look up
  // function names in it. Without a symbol table the pointer is null: those names are then left
  // out and the "symbols" array is empty.
  const CoffSymbolTable* symbols =
      fh.PointerToSymbolTable != 0 ? &scope.build(object, fh.PointerToSymbolTable, fh.NumberOfSymbols) : nullptr;
  sections_json(object, fh, base, place, symbols);
  coff_symbols_json(symbols, base, place);
}

// ---- archives ----

// A header field without the blanks that pad it.
ByteView unpadded(const char* field, uint64_t len) {
  // Only the view shrinks, the header is not changed. Blanks at the front or inside stay, and a
  // field of nothing but blanks becomes empty.
  ByteView b = field_bytes(field, len);
  while (b.size > 0 && b.ptr[b.size - 1] == ' ') --b.size;
  return b;
}

const char* kind_name(MemberKind kind) {
  switch (kind) {
    case MemberKind::kFirstLinker: return "first_linker";
    case MemberKind::kSecondLinker: return "second_linker";
    case MemberKind::kLaterLinker: return "linker";
    case MemberKind::kLongNames: return "long_names";
    case MemberKind::kObject: return "object";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler can
  // warn when a new kind has no case.
  return "object";
}

void linker_symbol_json(const LinkerSymbol& s, uint64_t base, bool second) {
  json().begin_object();
  json().field("offset", base + s.offset);
  // Only the second linker member's symbols carry an index of their own, so the key is absent for
  // the first.
  if (second) json().field("Index", s.Index);
  // An offset that is not known is left out, where the listing prints question marks in its place.
  if (s.known) json().field("MemberOffset", s.MemberOffset);
  json().field_text("Name", s.Name);
  json().end_object();
}

void first_linker_json(ByteView data, uint64_t base) {
  const FIRST_LINKER_MEMBER h = decode_first_linker(data);
  json().key("first_linker");
  json().begin_object();
  json().field("NumberOfSymbols", h.NumberOfSymbols);
  json().key("symbols");
  json().begin_array();
  // The walk returns how many symbols it passed on; fewer than the header states means that the
  // member ended too soon, which is reported once the object is closed.
  const uint64_t listed =
      walk_first_linker(data, h, [base](const LinkerSymbol& s) { linker_symbol_json(s, base, false); });
  json().end_array();
  json().end_object();
  if (listed < h.NumberOfSymbols) table_cut(base, "First linker member", "member", listed, h.NumberOfSymbols);
}

void second_linker_json(ByteView data, uint64_t base) {
  const SECOND_LINKER_MEMBER h = decode_second_linker(data);
  json().key("second_linker");
  json().begin_object();
  json().field("NumberOfMembers", h.NumberOfMembers);
  json().field("NumberOfSymbols", h.NumberOfSymbols);
  json().key("symbols");
  json().begin_array();
  const uint64_t listed =
      walk_second_linker(data, h, [base](const LinkerSymbol& s) { linker_symbol_json(s, base, true); });
  json().end_array();
  json().end_object();
  // One warning at most: a member table that does not fit takes precedence over missing symbols.
  // The table starts after its 4-byte count with 4 bytes an entry, so 20 bytes of data hold (20 -
  // 4) / 4 = 4 entries, reported as 4 of 10 when 10 are stated.
  if (!h.members_fit)
    table_cut(base, "Second linker member", "member", records_that_fit(data, 4, h.NumberOfMembers, 4),
              h.NumberOfMembers);
  else if (listed < h.NumberOfSymbols)
    table_cut(base, "Second linker member", "member", listed, h.NumberOfSymbols);
}

void long_names_json(ByteView data, uint64_t base) {
  json().key("long_names");
  json().begin_array();
  walk_long_names(data, [base](const LongNameEntry& e) {
    json().begin_object();
    // A file offset, whereas a "/N" name counts from the start of this member's data. With the
    // data at 200, the entry that "/15" refers to has offset 215 here and long_name_offset 15 in
    // the member that uses it.
    json().field("offset", base + e.offset);
    json().field_text("Name", e.Name);
    json().end_object();
  });
  json().end_array();
}

void member_header_json(const ArchiveMember& m) {
  const IMAGE_ARCHIVE_MEMBER_HEADER& h = m.header;
  json().field("offset", h.offset);
  // The field stays as the header has it, "/15" for instance; a name found through it goes out
  // separately as long_name.
  json().field_text("Name", unpadded(h.Name, 16));
  const MemberName n = member_name_reference(h, m.long_names);
  // The other two kinds carry no N, so a 0 written for them would look like a real reference to
  // offset 0.
  if (n.kind == NameReference::kUnresolved || n.kind == NameReference::kPastEnd || n.kind == NameReference::kResolved)
    json().field("long_name_offset", n.at);
  if (n.kind == NameReference::kResolved) json().field_text("long_name", n.name);
  json().field_text("Date", unpadded(h.Date, 12));
  json().field_text("UserID", unpadded(h.UserID, 6));
  json().field_text("GroupID", unpadded(h.GroupID, 6));
  json().field_text("Mode", unpadded(h.Mode, 8));
  json().field_text("Size", unpadded(h.Size, 10));
}

void member_json(const ArchiveMember& m) {
  json().begin_object();
  member_header_json(m);
  json().field_text("kind", kind_name(m.kind));
  // Without a size nothing can be said of the data, so the object is closed with its header fields
  // and kind alone. The walk ends after this member.
  if (!m.size_ok) {
    json().end_object();
    char text[96];
    std::snprintf(text, sizeof text, "WARNING: Member size [%s] is not a decimal number; walk ended!", m.header.Size);
    json().diagnostic(m.header.offset, text);
    return;
  }
  json().field("data_offset", m.data_offset);
  // The size as stated, even when the file holds less; the warning below then gives both numbers.
  json().field("data_size", m.size);
  if (m.data.size < m.size) table_cut(m.data_offset, "Member data", "file", m.data.size, m.size);
  switch (m.kind) {
    case MemberKind::kFirstLinker: first_linker_json(m.data, m.data_offset); break;
    case MemberKind::kSecondLinker: second_linker_json(m.data, m.data_offset); break;
    case MemberKind::kLaterLinker: break;
    case MemberKind::kLongNames: long_names_json(m.data, m.data_offset); break;
    case MemberKind::kObject: {
      const IMAGE_FILE_HEADER fh = decode_file_header(m.data, 0);
      // Data too short for a file header gives no "object" key. The break leaves only the switch,
      // so the member's own object is still closed below.
      if (!fh.inside) break;
      json().key("object");
      json().begin_object();
      // Pointers in a COFF object count from the object's start, so they are followed within
      // m.data, and data_offset as the base turns them into archive offsets.
      object_members_json(m.data, fh, m.data_offset, "member");
      json().end_object();
      break;
    }
  }
  json().end_object();
}

}  // namespace

void coff_file_header_json(const IMAGE_FILE_HEADER& fh, uint64_t offset) {
  json().key("file_header");
  json().begin_object();
  // Passed in because the caller knows where the header lies in the file: object_members_json
  // gives its base, the position where the object starts.
  json().field("offset", offset);
  json().field("Machine", fh.Machine);
  json().field("NumberOfSections", fh.NumberOfSections);
  json().field("TimeDateStamp", fh.TimeDateStamp);
  json().field("PointerToSymbolTable", fh.PointerToSymbolTable);
  json().field("NumberOfSymbols", fh.NumberOfSymbols);
  json().field("SizeOfOptionalHeader", fh.SizeOfOptionalHeader);
  json().field("Characteristics", fh.Characteristics);
  json().end_object();
}

void coff_symbols_json(const CoffSymbolTable* table, uint64_t base, const char* place) {
  json().key("symbols");
  json().begin_array();
  // A null table still leaves an empty array, so the key is present in either case. Passing
  // nullopt asks for the first symbol, and each later call goes on from the symbol before.
  if (table)
    for (std::optional<CoffSymbol> s = table->next_symbol(std::nullopt); s; s = table->next_symbol(s))
      symbol_json(*table, *s, base);
  json().end_array();
  // Compares what the table holds with what the file header states; first() is an offset in the
  // view, hence the base.
  if (table && table->cut()) table_cut(base + table->first(), "Symbol table", place, table->records(), table->count());
}

void coff_line_numbers_json(ByteView view, uint64_t first, uint64_t count, uint64_t base, const char* place,
                            const CoffSymbolTable* symbols) {
  json().key("line_numbers");
  json().begin_array();
  const uint64_t fit = records_that_fit(view, first, count, IMAGE_LINENUMBER::kSize);
  for (uint64_t i = 0; i < fit; ++i) {
    const IMAGE_LINENUMBER l = decode_line_number(view, first + i * IMAGE_LINENUMBER::kSize);
    json().begin_object();
    json().field("offset", base + l.offset);
    if (l.Linenumber != 0) {
      json().field("VirtualAddress", l.Type);
    } else {
      json().field("SymbolTableIndex", l.Type);
      // There may be no table, or no symbol at that index; the index is then written without a
      // name.
      std::optional<CoffSymbol> named = symbols ? symbols->symbol_at(l.Type) : std::nullopt;
      if (named) json().field_text("symbol_name", file_text_view(named->name()));
    }
    json().field("Linenumber", l.Linenumber);
    json().end_object();
  }
  json().end_array();
  if (fit < count) table_cut(base + first, "Line numbers", place, fit, count);
}

void coff_object_json(ByteView object, const IMAGE_FILE_HEADER& fh) {
  json().take("coff-object");
  // The view starts where the file does, so with a base of 0 its offsets are file offsets already.
  object_members_json(object, fh, 0, "file");
}

void coff_archive_json(ByteView file) {
  json().take("coff-archive");
  json().key("members");
  json().begin_array();
  // The signature is not tested here, and the walk starts right behind it at offset 8, so the
  // caller must pass an archive. A header that does not fit or lacks its end marker ends the array
  // without a diagnostic.
  walk_archive(file, member_json);
  json().end_array();
}
