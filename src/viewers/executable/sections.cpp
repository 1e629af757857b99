// The section table and the tests on its headers that the walks over it share.
#include "kit/output.h"
#include "viewers/executable/image_names.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_print.h"

// Walks a section table and hands each header to a sink; the printer here is one such sink, and
// the hex dumps use the same walk. A table that does not fit in the file is still walked, but only
// up to its first blank header, and the tests here decide both conditions. The count is 64 bits
// wide, so a 32-bit count from a header cannot overflow the multiplication.
bool sections_past_end(ByteView file, uint64_t first, uint64_t count) {
  return !file.has(first, count * IMAGE_SECTION_HEADER::kSize);
}

// A header outside the file passes as blank before its fields are looked at. The name counts as
// empty when its first byte is zero.
bool section_fully_blank(const IMAGE_SECTION_HEADER& s) {
  return !s.inside || (s.Name[0] == 0 && s.Misc == 0 && s.VirtualAddress == 0 && s.SizeOfRawData == 0 &&
                       s.PointerToRawData == 0 && s.PointerToRelocations == 0 && s.PointerToLinenumbers == 0 &&
                       s.NumberOfRelocations == 0 && s.NumberOfLinenumbers == 0 && s.Characteristics == 0);
}

// Weaker than section_fully_blank: a header with raw data or flags still passes if its name, Misc
// and VirtualAddress are zero.
bool section_name_virtual_null(const IMAGE_SECTION_HEADER& s) {
  return !s.inside || (s.Name[0] == 0 && s.Misc == 0 && s.VirtualAddress == 0);
}

namespace {

void print_section(uint32_t number, const IMAGE_SECTION_HEADER& s, bool virt) {
  out_message("  %02X %-8.8s  %s: %08X  VirtAddr:  %08X\n", number, s.Name, virt ? "VirtSize" : "PhysAddr", s.Misc,
              s.VirtualAddress);
  out_message("    raw data offs:   %08X  raw data size: %08X\n", s.PointerToRawData, s.SizeOfRawData);
  out_message("    relocation offs: %08X  relocations:   %08X\n", s.PointerToRelocations, s.NumberOfRelocations);
  out_message("    line # offs:     %08X  line #'s:      %08X\n", s.PointerToLinenumbers, s.NumberOfLinenumbers);
  out_message("    characteristics: %08X\n", s.Characteristics);
  out_text("    ");
  print_flags(kSectionCharacteristicNames, s.Characteristics, "  %s");
  // The alignment is a number held in the flag word, not a set of flags: characteristics 60500020
  // give 5, which is then looked up by name.
  uint32_t align = (s.Characteristics & kSectionAlignMask) >> 20;
  out_message("  %s", name_of(kSectionAlignmentNames, align, ""));
  out_text("\n\n");
}

class SectionPrinter : public SectionSink {
 public:
  explicit SectionPrinter(bool virt) : virt_(virt) {}
  void section(uint32_t number, const IMAGE_SECTION_HEADER& s) override { print_section(number, s, virt_); }
  void blank(uint32_t /*number*/, uint64_t /*offset*/) override {
    out_text("WARNING: Aborting list on fully BLANK entry!\n");
  }

 private:
  bool virt_;
};

}  // namespace

void walk_section_table(ByteView file, uint64_t first, uint32_t count, SectionSink& sink) {
  // In a table that fits in the file, a blank header is passed on like the others and the walk
  // goes on.
  bool past_end = sections_past_end(file, first, count);
  ByteReader walk(file, first);
  for (uint32_t i = 0; i < count; ++i) {
    // Taken before the read moves the reader past the header, since blank() reports where the
    // header starts.
    const uint64_t at = walk.offset();
    IMAGE_SECTION_HEADER s = read_section_header(walk);
    // A header outside the file counts as blank, so this ends every walk
    // that would leave the file.
    if (past_end && section_fully_blank(s)) {
      sink.blank(i + 1, at);
      return;
    }
    sink.section(i + 1, s);
  }
}

void print_section_table(ByteView file, uint64_t first, uint32_t count, bool virt) {
  // Needed only for the heading; the walk makes the same test for itself.
  bool past_end = sections_past_end(file, first, count);
  if (!image_options().gbDumpSections) return;
  out_message("Section Table: count %u %s\n", count, past_end ? "\nbut will stop on first all null section!" : "");
  SectionPrinter printer(virt);
  walk_section_table(file, first, count, printer);
  out_text("\n");
}
