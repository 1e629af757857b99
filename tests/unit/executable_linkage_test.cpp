// The linkage tables of the image dump against llvm-readobj as an independent
// reader: the base relocation entries, the imported names and the exported
// entries that zinth lists are compared with the stored
// `llvm-readobj --coff-basereloc --coff-imports --coff-exports` account of the
// same file (made by tests/fixtures/executable/make.sh). The fixtures include
// the images whose tables are bounded by their directories: relocations
// followed by other bytes, short data directories, a bound-import table in a
// section, an export directory of Size 0, sections of VirtualSize 0, and
// an export table whose name pointers lie in another section.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "readobj_tables.h"
#include "run_zinth.h"

namespace {

using testing_support::hex;
using testing_support::hex_word;
using testing_support::read_file;
using testing_support::readobj_tables;
using testing_support::starts;
using testing_support::Tables;
using testing_support::words;

Tables zinth_tables(const std::string& text) {
  Tables t;
  std::istringstream lines(text);
  std::string line, dll;
  enum { kNone, kImports, kExports, kRelocations } in = kNone;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w = words(line);
    if (starts(line, "Imports Table:")) {
      in = kImports;
    } else if (line == "  Entry Pt  Ordn  Name") {
      in = kExports;
    } else if (line == "base relocations:") {
      in = kRelocations;
    } else if (w.empty()) {
      continue;
    } else if (in == kImports && w.size() == 1 && line == "  " + w[0]) {
      dll = w[0];
    } else if (in == kImports && !dll.empty() && w[0] != "Ordn" && std::isdigit(static_cast<unsigned char>(w[0][0]))) {
      t.imports.push_back(w.size() == 1 ? dll + ":#" + w[0] : dll + ":" + w[0] + " " + w[1]);
    } else if (in == kExports && w.size() >= 2 && hex_word(w[0], 8)) {
      // the first name of the function, as readobj names one per ordinal
      std::string first = w.size() > 2 && w[2] != "(forwarder" ? w[2] : "";
      t.exports.push_back(w[1] + " " + std::to_string(hex(w[0])) + " " + first);
    } else if (in == kRelocations && w.size() == 2 && hex_word(w[0], 8) && starts(line, "  ")) {
      t.relocations.push_back(hex(w[0]));
    } else if (!starts(line, " ") && !starts(line, "Virtual Address: ")) {
      in = kNone;
    }
  }
  return t;
}

struct Case {
  const char* image;   // what zinth reads
  const char* reader;  // the file whose llvm-readobj account it must match
};

// The files of VirtualSize 0 are matched with the images they were made from,
// which llvm-readobj reads.
constexpr Case kCases[] = {
    {"hello32.exe", "hello32.exe"},
    {"hello64.exe", "hello64.exe"},
    {"tiny32.dll", "tiny32.dll"},
    {"tiny64.dll", "tiny64.dll"},
    {"big64.exe", "big64.exe"},
    {"reloc_trailing.exe", "reloc_trailing.exe"},
    {"reloc_twice.dll", "reloc_twice.dll"},
    {"rvasizes_0.exe", "rvasizes_0.exe"},
    {"rvasizes_2.exe", "rvasizes_2.exe"},
    {"rvasizes_6.exe", "rvasizes_6.exe"},
    {"bound_in_section.exe", "bound_in_section.exe"},
    {"exports_size0.dll", "exports_size0.dll"},
    {"exports_split.dll", "exports_split.dll"},
    {"vsize0.exe", "hello32.exe"},
    {"vsize0_64.dll", "tiny64.dll"},
};

class ReadobjTables : public ::testing::TestWithParam<Case> {};

TEST_P(ReadobjTables, AgreeWithTheDump) {
  const Case& c = GetParam();
  std::string want_text = read_file(ZINTH_FIXTURES "/executable/facts/" + std::string(c.reader) + ".readobj");
  ASSERT_FALSE(want_text.empty());
  Tables want = readobj_tables(want_text);
  testing_support::RunResult run =
      testing_support::run_zinth(ZINTH_FIXTURES "/executable", std::string("-exe:C-D-O-T-B ") + c.image);
  ASSERT_EQ(run.code, 0);
  Tables got = zinth_tables(run.out);
  EXPECT_EQ(got.relocations.size(), want.relocations.size());
  EXPECT_EQ(got.relocations, want.relocations);
  EXPECT_EQ(got.imports.size(), want.imports.size());
  EXPECT_EQ(got.imports, want.imports);
  EXPECT_EQ(got.exports.size(), want.exports.size());
  EXPECT_EQ(got.exports, want.exports);
}

INSTANTIATE_TEST_SUITE_P(Images, ReadobjTables, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.image;
  for (char& ch : n)
    if (ch == '.') ch = '_';
  return n;
});

// The readers must have found something to compare where the images hold it.
TEST(ReadobjTables, AccountsAreNotEmpty) {
  Tables hello = readobj_tables(read_file(ZINTH_FIXTURES "/executable/facts/hello32.exe.readobj"));
  EXPECT_EQ(hello.relocations.size(), 14u);
  EXPECT_EQ(hello.imports.size(), 8u);
  Tables tiny = readobj_tables(read_file(ZINTH_FIXTURES "/executable/facts/tiny32.dll.readobj"));
  EXPECT_EQ(tiny.exports.size(), 7u);
  // Two of the six entries are beyond NumberOfRvaAndSizes 2; the imports are not.
  Tables two = readobj_tables(read_file(ZINTH_FIXTURES "/executable/facts/rvasizes_2.exe.readobj"));
  EXPECT_TRUE(two.relocations.empty());
  EXPECT_EQ(two.imports.size(), 8u);
}

}  // namespace
