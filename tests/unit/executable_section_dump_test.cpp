// The section hex dumps and the runtime function table on hand-made objects
// and images, run in-process through the fuzz frame: the line layout, the
// partial last line, sections without raw data, the abandon warning of a
// section that runs past the end of the file, and the PE32 table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame_run.h"
#include "viewers/executable/image_dump.h"
#include "viewers/executable/image_options.h"

namespace {

void put16(std::vector<uint8_t>& b, size_t off, uint32_t v) {
  b[off] = static_cast<uint8_t>(v);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An i386 object with the given sections (name, raw size, raw offset); the
// raw data bytes are 0x00, 0x01, ... from offset 0x100 on.
struct Sec {
  const char* name;
  uint32_t size, raw;
};
std::vector<uint8_t> make_object(const std::vector<Sec>& secs, size_t file_size) {
  std::vector<uint8_t> b(file_size, 0);
  put16(b, 0, 0x014C);
  put16(b, 2, static_cast<uint32_t>(secs.size()));
  for (size_t i = 0; i < secs.size(); ++i) {
    size_t s = 20 + 40 * i;
    std::memcpy(&b[s], secs[i].name, std::strlen(secs[i].name));
    put32(b, s + 16, secs[i].size);
    put32(b, s + 20, secs[i].raw);
  }
  for (size_t i = 0x100; i < file_size; ++i) b[i] = static_cast<uint8_t>(i - 0x100);
  return b;
}

std::string dump(const std::vector<uint8_t>& bytes, const char* letters) {
  return testing_support::printed([&] {
    for (const char* l = letters; *l; ++l) image_option_row(*l)->setter(1);
    image_options().gbDumpFileHeader = image_options().gbDumpSections = 0;
    fuzz::InputFile file(bytes.data(), bytes.size());
    image_dump(file.view());
  });
}

TEST(SectionDumps, LinesOfSixteenWithTheTextFromColumnSixtyOne) {
  // 20 bytes: a full line and one of four bytes; 0x25 is a percent sign.
  std::vector<uint8_t> obj = make_object({{".text", 20, 0x100}, {".bss", 0x40, 0}, {".data", 0x10, 0x11B}}, 0x200);
  obj[0x100 + 5] = 0x25;
  obj[0x100 + 6] = 0xAB;
  std::string out = dump(obj, "H");
  const std::string want =
      "Section Hex Dumps Sections - count = 3\r\n"
      "section 01 (.text)  size: 00000014  file offs: 00000100\r\n"
      "00000000:  00 01 02 03 04 25 ab 07  08 09 0a 0b 0c 0d 0e 0f .....%..........\r\n"
      "00000010:  10 11 12 13                                      ....\r\n"
      "\r\n"
      "section 03 (.data)  size: 00000010  file offs: 0000011B\r\n"
      "00000000:  1b 1c 1d 1e 1f 20 21 22  23 24 25 26 27 28 29 2a ..... !\"#$%&'()*\r\n"
      "\r\n";
  EXPECT_NE(out.find(want), std::string::npos) << out;
  // The text column starts at the 61st character of every line.
  EXPECT_NE(out.find("00000000:  00 01 02 03 04 25 ab 07  08 09 0a 0b 0c 0d 0e 0f ."), std::string::npos);
  EXPECT_EQ(std::string("00000000:  00 01 02 03 04 25 ab 07  08 09 0a 0b 0c 0d 0e 0f ").size(), 60u);
}

TEST(SectionDumps, DataPastTheEndIsAbandonedWithItsAddress) {
  std::vector<uint8_t> obj = make_object({{".text", 0x80, 0x1D0}}, 0x200);
  std::string out = dump(obj, "H");
  EXPECT_NE(out.find("00000000:  d0 d1"), std::string::npos) << out;
  EXPECT_NE(out.find("00000020:  f0 f1"), std::string::npos) << out;
  EXPECT_EQ(out.find("00000030:"), std::string::npos) << out;
  // The line at 0x20 is the last, then the warning with the piece's address.
  const std::string lead = "\r\nWARNING: Abandoning HEX DUMP, bad ptr ";
  size_t at = out.find(lead);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_LT(out.rfind("\r\n00000020:  ", at), at);
  size_t digits = at + lead.size();
  if (out.compare(digits, 2, "0x") == 0) digits += 2;
  size_t end = out.find_first_not_of("0123456789abcdef", digits);
  EXPECT_GT(end, digits);
  EXPECT_EQ(out.substr(end, 17), ", length 16!\r\n\r\n") << out;
}

TEST(SectionDumps, ATableThatRunsPastTheEndStopsAtABlankHeader) {
  // Count 200, but the file holds two headers and then blank bytes.
  std::vector<uint8_t> obj = make_object({{".text", 4, 0x100}, {".data", 4, 0x104}}, 0x200);
  put16(obj, 2, 200);
  std::string out = dump(obj, "H");
  EXPECT_NE(out.find("Section Hex Dumps Sections - count = 200\r\n"), std::string::npos);
  EXPECT_NE(out.find("section 02 (.data)"), std::string::npos);
  EXPECT_NE(out.find("WARNING: Aborting on fully BLANK section #3!\r\n"), std::string::npos) << out;
}

// A PE32 image with an exception directory: the table is read as it stands
// (begin and end of each entry), and a directory that runs past the end of
// the file ends with the file.
TEST(RuntimeFunctions, Pe32TableEndsWithTheFile) {
  std::vector<uint8_t> b(0x400, 0);
  put16(b, 0, 0x5A4D);
  put32(b, 0x3C, 0x40);
  put32(b, 0x40, 0x4550);
  put16(b, 0x44, 0x014C);
  put16(b, 0x46, 1);
  put16(b, 0x54, 224);
  put16(b, 0x58, 0x10B);
  put32(b, 0x58 + 28, 0x400000);  // ImageBase
  put32(b, 0x58 + 92, 16);
  put32(b, 0x58 + 96 + 8 * 3, 0x1000);  // exception directory: 100 entries
  put32(b, 0x58 + 96 + 8 * 3 + 4, 1200);
  size_t s = 0x58 + 224;
  std::memcpy(&b[s], ".pdata", 6);
  put32(b, s + 8, 0x100);
  put32(b, s + 12, 0x1000);
  put32(b, s + 16, 0x100);
  put32(b, s + 20, 0x3E8);  // the table's third entry is cut by the end of the file
  put32(b, 0x3E8, 0x401000);
  put32(b, 0x3EC, 0x401010);
  put32(b, 0x3F4, 0x401010);
  put32(b, 0x3F8, 0x401024);
  std::string out = dump(b, "P");
  EXPECT_NE(out.find("Runtime Function Table (Exception handling)\r\n"
                     "  Begin     End       Handler   HndlData  PrologEnd\r\n"
                     "  --------  --------  --------  --------  --------\r\n"
                     "  00401000  00401010 other missing?\r\n"
                     "  00401010  00401024 other missing?\r\n"
                     "\r\n"),
            std::string::npos)
      << out;
}

// A PE32 table of addresses, labelled through the image's COFF symbols: the
// image base comes off each begin address; the symbol's Value may be the RVA
// or an offset into its section; an absolute symbol of the same value is no
// label, and an address below the image base has none.
TEST(RuntimeFunctions, Pe32EntriesAreNamedThroughTheImageBase) {
  std::vector<uint8_t> b(0x600, 0);
  put16(b, 0, 0x5A4D);
  put32(b, 0x3C, 0x40);
  put32(b, 0x40, 0x4550);
  put16(b, 0x44, 0x014C);
  put16(b, 0x46, 1);
  put32(b, 0x4C, 0x500);  // PointerToSymbolTable
  put32(b, 0x50, 4);      // NumberOfSymbols
  put16(b, 0x54, 224);
  put16(b, 0x58, 0x10B);
  put32(b, 0x58 + 28, 0x400000);
  put32(b, 0x58 + 92, 16);
  put32(b, 0x58 + 96 + 8 * 3, 0x1100);  // four runtime functions
  put32(b, 0x58 + 96 + 8 * 3 + 4, 48);
  size_t s = 0x58 + 224;
  std::memcpy(&b[s], ".text", 5);
  put32(b, s + 8, 0x200);
  put32(b, s + 12, 0x1000);
  put32(b, s + 16, 0x200);
  put32(b, s + 20, 0x200);
  const uint32_t begins[] = {0x401000, 0x401010, 0x401020, 0x1000};
  for (int i = 0; i < 4; ++i) {
    put32(b, 0x300 + 12 * i, begins[i]);
    put32(b, 0x304 + 12 * i, begins[i] + 8);
  }
  // IMAGE_SYMBOL: name, Value, SectionNumber, Type, StorageClass, aux count.
  struct Sym {
    const char* name;
    uint32_t value;
    uint16_t section, type;
    uint8_t cls;
  } syms[] = {{"absolute", 0x1000, 0xFFFF, 0, 2},
              {"by_offs", 0x10, 1, 0x20, 2},
              {"by_rva", 0x1020, 1, 0x20, 3},
              {"data", 0x1000, 1, 0, 3}};
  for (int i = 0; i < 4; ++i) {
    size_t at = 0x500 + 18 * i;
    std::memcpy(&b[at], syms[i].name, std::strlen(syms[i].name));
    put32(b, at + 8, syms[i].value);
    put16(b, at + 12, syms[i].section);
    put16(b, at + 14, syms[i].type);
    b[at + 16] = syms[i].cls;
  }
  put32(b, 0x500 + 18 * 4, 4);  // an empty string table
  std::string out = dump(b, "P");
  EXPECT_NE(out.find("  00401000  00401008 other missing?\r\n"
                     "  00401010  00401018 other missing?  by_offs\r\n"
                     "  00401020  00401028 other missing?  by_rva\r\n"
                     "  00001000  00001008 other missing?\r\n"),
            std::string::npos)
      << out;
}

}  // namespace
