// Decoders of the COFF object and archive records: the layout of each
// published record as its fields in file order, read through one reader per
// record.
#include "viewers/executable/coff_records.h"

#include <algorithm>
#include <cstring>

#include "kit/record.h"

namespace {

// Turns raw object and archive bytes into plain structs, one decoder per record. The fixed-size
// decoders open a reader at the given offset and fill the fields in file order, so the order of
// the reads is the layout itself. The linker-member decoders take only the counts, which the walks
// in the header then use to find offsets and names. The name functions copy nothing: their results
// point into the view passed in and last no longer than its bytes.
void read_field(ByteReader& r, char* dst, uint64_t len) {
  const ByteView b = r.bytes(len);
  if (!b.empty()) std::memcpy(dst, b.ptr, static_cast<size_t>(len));
}

}  // namespace

IMAGE_ARCHIVE_MEMBER_HEADER decode_member_header(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  IMAGE_ARCHIVE_MEMBER_HEADER h =
      read_record<IMAGE_ARCHIVE_MEMBER_HEADER>(walk, [](ByteReader& r, IMAGE_ARCHIVE_MEMBER_HEADER& m) {
        // The widths add up to the 60 bytes of kSize. Each array is one byte longer than its field
        // and starts zeroed, so the terminator is already in place.
        read_field(r, m.Name, 16);
        read_field(r, m.Date, 12);
        read_field(r, m.UserID, 6);
        read_field(r, m.GroupID, 6);
        read_field(r, m.Mode, 8);
        read_field(r, m.Size, 10);
        read_field(r, m.EndHeader, 2);
      });
  // Set after the read, whether or not the record fitted, so a failed decode still tells where it
  // was tried.
  h.offset = off;
  return h;
}

FIRST_LINKER_MEMBER decode_first_linker(ByteView member) {
  FIRST_LINKER_MEMBER h;
  ByteReader r(member);
  h.NumberOfSymbols = r.be32();
  return h;
}

SECOND_LINKER_MEMBER decode_second_linker(ByteView member) {
  SECOND_LINKER_MEMBER h;
  ByteReader r(member);
  h.NumberOfMembers = r.le32();
  // Widened before multiplying: 0x40000000 members would make a 32-bit product wrap to 0.
  // walk_second_linker visits nothing when this is false.
  h.members_fit = r.skip(uint64_t{h.NumberOfMembers} * 4);
  h.NumberOfSymbols = r.le32();
  return h;
}

IMAGE_SYMBOL decode_symbol(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  IMAGE_SYMBOL s = read_record<IMAGE_SYMBOL>(walk, [](ByteReader& r, IMAGE_SYMBOL& m) {
    const ByteView name = r.bytes(8);
    if (!name.empty()) std::memcpy(m.Name, name.ptr, 8);
    m.Value = r.le32();
    // Signed, so a stored 0xFFFF becomes -1.
    m.SectionNumber = static_cast<int16_t>(r.le16());
    m.Type = r.le16();
    m.StorageClass = r.u8();
    m.NumberOfAuxSymbols = r.u8();
  });
  s.offset = off;
  return s;
}

IMAGE_AUX_SYMBOL_FUNCTION decode_aux_function(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  IMAGE_AUX_SYMBOL_FUNCTION a =
      read_record<IMAGE_AUX_SYMBOL_FUNCTION>(walk, [](ByteReader& r, IMAGE_AUX_SYMBOL_FUNCTION& m) {
        m.TagIndex = r.le32();
        m.TotalSize = r.le32();
        m.PointerToLinenumber = r.le32();
        m.PointerToNextFunction = r.le32();
      });
  a.offset = off;
  return a;
}

IMAGE_AUX_SYMBOL_SECTION decode_aux_section(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  IMAGE_AUX_SYMBOL_SECTION a =
      read_record<IMAGE_AUX_SYMBOL_SECTION>(walk, [](ByteReader& r, IMAGE_AUX_SYMBOL_SECTION& m) {
        m.Length = r.le32();
        m.NumberOfRelocations = r.le16();
        m.NumberOfLinenumbers = r.le16();
        m.CheckSum = r.le32();
        m.Number = static_cast<int16_t>(r.le16());
        m.Selection = r.u8();
      });
  a.offset = off;
  return a;
}

ByteView decode_aux_file_name(ByteView file, uint64_t off, uint64_t records, uint64_t max) {
  ByteView aux = file.sub(off, records * IMAGE_SYMBOL::kSize);
  return aux.sub(0, text_length(aux, 0, std::min<uint64_t>(aux.size, max)));
}

IMAGE_LINENUMBER decode_line_number(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  IMAGE_LINENUMBER l = read_record<IMAGE_LINENUMBER>(walk, [](ByteReader& r, IMAGE_LINENUMBER& m) {
    m.Type = r.le32();
    m.Linenumber = r.le16();
  });
  l.offset = off;
  return l;
}

IMAGE_RELOCATION decode_relocation(ByteView file, uint64_t off) {
  ByteReader walk(file, off);
  IMAGE_RELOCATION x = read_record<IMAGE_RELOCATION>(walk, [](ByteReader& r, IMAGE_RELOCATION& m) {
    m.VirtualAddress = r.le32();
    m.SymbolTableIndex = r.le32();
    m.Type = r.le16();
  });
  x.offset = off;
  return x;
}

ByteView member_name_at(ByteView member, uint64_t at, uint64_t max, uint64_t* next) {
  // Measured before the cut at `max`, so *next passes the whole name even when the returned view
  // is shorter.
  uint64_t len = text_length(member, at, member.size);
  *next = at + len + 1;
  return member.sub(at, len < max ? len : max);
}

LongName long_name_at(ByteView names, uint64_t off, uint64_t max) {
  LongName n;
  if (off >= names.size) return n;
  n.ptr = reinterpret_cast<const char*>(names.ptr + off);
  // Compares against the bytes left instead of adding first, since off + max would overflow with
  // the default UINT64_MAX.
  uint64_t stop = max < names.size - off ? off + max : names.size;
  uint64_t i = off;
  for (; i < stop; ++i) {
    uint8_t c = names.ptr[i];
    // A bare line feed ends a name too: it is the padding that GNU ar puts
    // after the last "/\n".
    if (c == 0 || c == '\n') {
      n.end = i + 1;
      break;
    }
    // A slash alone belongs to the name: "dir/a.obj/\n" gives length 9 and an end 11 bytes on. The
    // look-ahead is bounded by the view, not by `stop`.
    if (c == '/' && i + 1 < names.size && names.ptr[i + 1] == '\n') {
      n.end = i + 2;
      break;
    }
  }
  n.len = i - off;
  // No terminator was found, so the end is where the search stopped.
  if (i == stop) n.end = stop;
  return n;
}
