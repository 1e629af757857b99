// The resource tree and the runtime function table of the image dump against
// llvm-readobj and objdump as independent readers: the stored
// `llvm-readobj --coff-resources` / `--unwind` and `objdump -x` accounts of
// the windres and mingw fixtures (made by tests/fixtures/executable/make.sh)
// name the same directories, entries, data and functions that zinth prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "run_zinth.h"

namespace {

using testing_support::read_file;

bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  size_t b = s.find_last_not_of(" \r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The lines of a text without their outer blanks.
std::vector<std::string> trimmed_lines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : testing_support::lines_of(text)) out.push_back(trimmed(line));
  return out;
}

std::string zinth_output(const std::string& args) {
  testing_support::RunResult r = testing_support::run_zinth(ZINTH_FIXTURES "/executable", args);
  EXPECT_EQ(r.code, 0);
  return r.out;
}

struct Tree {
  std::vector<std::string> counts;  // "named id" of every directory, in walk order
  std::vector<std::string> names;   // the names of named entries, in walk order
  std::vector<std::string> leaves;  // "RVA size" of every data entry, in walk order
};

Tree readobj_tree(const std::string& text) {
  Tree t;
  std::string named;
  for (const std::string& line : trimmed_lines(text)) {
    if (starts(line, "Number of String Entries: ")) {
      named = line.substr(26);
    } else if (starts(line, "Number of ID Entries: ")) {
      t.counts.push_back(named + " " + line.substr(22));
    } else if ((starts(line, "Type: ") || starts(line, "Name: ")) && line.find("(ID ") == std::string::npos &&
               line.back() == '[') {
      t.names.push_back(line.substr(6, line.size() - 8));
    } else if (starts(line, "DataRVA: 0x")) {
      t.leaves.push_back(std::to_string(std::stoul(line.substr(9), nullptr, 16)));
    } else if (starts(line, "DataSize: ")) {
      t.leaves.back() += " " + line.substr(10);
    }
  }
  return t;
}

Tree zinth_tree(const std::string& text) {
  Tree t;
  for (const std::string& line : trimmed_lines(text)) {
    if (starts(line, "ResDir (")) {
      size_t close = line.find(") Entries:");
      std::string label = line.substr(8, close - 8);
      unsigned total = 0, named = 0, ids = 0;
      std::sscanf(line.c_str() + close, ") Entries:%x (Named:%x, ID:%x)", &total, &named, &ids);
      t.counts.push_back(std::to_string(named) + " " + std::to_string(ids));
      // Named entries carry their name as the label; a numeric label is a
      // type name or hex digits, which readobj spells its own way.
      bool numeric = label.find_first_not_of("0123456789ABCDEF") == std::string::npos;
      static const char* const kTypes[] = {"CURSOR",       "BITMAP",       "ICON",       "MENU",         "DIALOG",
                                           "STRING",       "FONTDIR",      "FONT",       "ACCELERATORS", "RCDATA",
                                           "MESSAGETABLE", "GROUP_CURSOR", "GROUP_ICON", "VERSION",      "DLGINCLUDE",
                                           "PLUGPLAY",     "VXD",          "ANICURSOR",  "ANIICON"};
      for (const char* type : kTypes) numeric = numeric || label == type;
      if (!numeric) t.names.push_back(label);
    } else if (starts(line, "DataRVA: ")) {
      unsigned rva = 0, size = 0;
      std::sscanf(line.c_str(), "DataRVA: %x  DataSize: %x", &rva, &size);
      t.leaves.push_back(std::to_string(rva) + " " + std::to_string(size));
    }
  }
  return t;
}

class ResourceTrees : public ::testing::TestWithParam<const char*> {};

TEST_P(ResourceTrees, AgreeWithReadobj) {
  std::string name = GetParam();
  Tree want = readobj_tree(read_file(ZINTH_FIXTURES "/executable/facts/" + name + ".resources"));
  Tree got = zinth_tree(zinth_output("-exe:C-D-O-T-M- " + name));
  // The fixture's tree: the root with eight types (one named), 18 leaves.
  ASSERT_EQ(want.leaves.size(), 18u);
  EXPECT_EQ(want.counts.front(), "1 7");
  EXPECT_EQ(got.counts, want.counts);
  EXPECT_EQ(got.names, want.names);
  EXPECT_EQ(got.leaves, want.leaves);
}

INSTANTIATE_TEST_SUITE_P(Images, ResourceTrees, ::testing::Values("res32.dll", "res64.dll"), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (c == '.') c = '_';
  return n;
});

// The string tables and dialogs that option R adds: English strings of the
// first language of each block, escapes, the 64-character cut, and the
// classic dialogs with the menu by ordinal, the font and a negative x.
TEST(ResourceDetail, StringsAndDialogsOfTheWindresFixture) {
  std::string out = zinth_output("-exe:C-D-O-T-M-R res32.dll");
  const char* const want[] = {
      "String Table\r\n1    : First string\r\n7    : CR\\rLF\\nTAB\\there\r\n15   : Last of block 1\r\n"
      "16   : Block 2 starts\r\n"
      "20   : One hundred percent: 100% of this string is here, and it runs on\r\n100  : Seven blocks on\r\n\r\n",
      "  ordinal menu: 101\r\n  class: ZINTHCLASS\r\n  title: Zinth dialog\r\n  Font: 8 point MS Shell Dlg\r\n",
      "    (4294967295,40) - (29,50)\r\n    id: 12\r\n    class: ZINTHCTL\r\n\r\n    title: Custom\r\n\r\n",
  };
  for (const char* w : want) EXPECT_NE(out.find(w), std::string::npos) << w;
  // Three classic or extended dialogs; the named one is not listed.
  size_t seps = 0;
  for (size_t at = out.find("  ===================="); at != std::string::npos; at = out.find("  ====", at + 1)) ++seps;
  EXPECT_EQ(seps, 3u);
}

TEST(RuntimeFunctions, AgreeWithReadobjUnwind) {
  std::vector<std::string> want;
  for (const std::string& line : trimmed_lines(read_file(ZINTH_FIXTURES "/executable/facts/seh64.exe.unwind"))) {
    size_t open = line.find("(0x");
    if (open == std::string::npos) continue;
    uint64_t va = std::stoull(line.substr(open + 3), nullptr, 16);
    // "StartAddress: leaf (0x140001000)": the function's symbol and address
    if (starts(line, "StartAddress: "))
      want.push_back(std::to_string(va - 0x140000000ull) + " " + line.substr(14, open - 15));
    if (starts(line, "EndAddress: ")) want.back() += " " + std::to_string(va - 0x140000000ull);
  }
  ASSERT_EQ(want.size(), 4u);
  EXPECT_EQ(want.front(), "4096 leaf 4101");
  std::vector<std::string> got;
  for (const std::string& line : trimmed_lines(zinth_output("-exe:C-D-O-T-M-P seh64.exe"))) {
    unsigned begin = 0, end = 0;
    char name[64] = {};
    if (std::sscanf(line.c_str(), "%8x  %8x other missing? %63s", &begin, &end, name) == 3)
      got.push_back(std::to_string(begin) + " " + name + " " + std::to_string(end));
  }
  EXPECT_EQ(got, want);
}

// objdump -x: "Entry: ... Value: 0x000328" before each "Leaf: Addr: 0x006448,
// Size: 0x00001c": the data entry's offset, its RVA and size.
TEST(ResourceTrees, LeavesAgreeWithObjdump) {
  std::vector<std::string> want;
  std::string entry;
  for (const std::string& line : trimmed_lines(read_file(ZINTH_FIXTURES "/executable/facts/res32.dll.objdump"))) {
    size_t v = line.find("Value: 0x");
    if (line.find(" Entry: ") != std::string::npos && v != std::string::npos)
      entry = std::to_string(std::stoul(line.substr(v + 9), nullptr, 16));
    unsigned addr = 0, size = 0;
    if (std::sscanf(line.c_str(), "%*x Leaf: Addr: 0x%x, Size: 0x%x", &addr, &size) == 2)
      want.push_back(entry + " " + std::to_string(addr) + " " + std::to_string(size));
  }
  ASSERT_EQ(want.size(), 18u);
  std::vector<std::string> got;
  std::string offs;
  for (const std::string& line : trimmed_lines(zinth_output("-exe:C-D-O-T-M- res32.dll"))) {
    size_t at = line.find("DataEntryOffs: ");
    if (at != std::string::npos) offs = std::to_string(std::stoul(line.substr(at + 15), nullptr, 16));
    unsigned rva = 0, size = 0;
    if (std::sscanf(line.c_str(), "DataRVA: %x  DataSize: %x", &rva, &size) == 2)
      got.push_back(offs + " " + std::to_string(rva) + " " + std::to_string(size));
  }
  EXPECT_EQ(got, want);
}

// objdump -x: "vma: BeginAddress EndAddress UnwindData" as addresses.
TEST(RuntimeFunctions, AgreeWithObjdump) {
  std::vector<std::string> want;
  bool table = false;
  for (const std::string& line : trimmed_lines(read_file(ZINTH_FIXTURES "/executable/facts/seh64.exe.objdump"))) {
    if (starts(line, "The Function Table")) table = true;
    unsigned long long vma = 0, begin = 0, end = 0;
    if (table && std::sscanf(line.c_str(), "%llx: %llx %llx", &vma, &begin, &end) == 3)
      want.push_back(std::to_string(begin - 0x140000000ull) + " " + std::to_string(end - 0x140000000ull));
    if (table && line.empty() && !want.empty()) break;
  }
  ASSERT_EQ(want.size(), 4u);
  std::vector<std::string> got;
  for (const std::string& line : trimmed_lines(zinth_output("-exe:C-D-O-T-M-P seh64.exe"))) {
    unsigned b = 0, e = 0;
    if (std::sscanf(line.c_str(), "%8x  %8x other missing?", &b, &e) == 2)
      got.push_back(std::to_string(b) + " " + std::to_string(e));
  }
  EXPECT_EQ(got, want);
}

}  // namespace
