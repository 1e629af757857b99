// The debug records, symbols, line numbers, relocations and archive members
// of the image dump against independent readers: the stored accounts of
// `llvm-readobj --coff-debug-directory --symbols`, `objdump -x -t` and `ar t`
// that tests/fixtures/executable/make_debug.sh wrote beside the fixtures.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_zinth.h"

namespace {

// Runs the program inside the fixture directory, so `args` can name fixtures without a path. The
// text of `args` goes to the shell unquoted. TZ=UTC keeps any local time in the output independent
// of the machine. Every carriage return is dropped, because the parsers below test for empty lines
// and take names up to the end of the line.
std::string run_zinth(const std::string& args) {
  std::string cmd = "cd '" ZINTH_FIXTURES "/executable' && TZ=UTC '" ZINTH_BINARY "' " + args + " </dev/null";
  std::string clean;
  for (char c : testing_support::command_output(cmd))
    if (c != '\r') clean += c;
  return clean;
}

std::string facts(const std::string& name) {
  return testing_support::read_file(ZINTH_FIXTURES "/executable/facts/" + name);
}

using testing_support::lines_of;

// Splits on runs of whitespace, so column padding vanishes; a blank line gives an empty vector.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// With a start position of 0, rfind can match at the front alone and does not search the rest of
// the line.
bool starts(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

void add_word(std::string& s, const std::string& w) {
  s += ' ';
  s += w;
}

// The text after "Key: " on a line of llvm-readobj, or "" when the line has another key.
std::string value_of(const std::string& line, const std::string& key) {
  // The key must begin at the first non-blank character, so "Name" does not match a "FileName: "
  // line. For "  Value: 16" and the key "Value", `at` is 2 and the result starts at 2 + 5 + 2 = 9:
  // "16". A key with nothing after it also gives "", and callers then keep the value they had.
  size_t at = line.find_first_not_of(' ');
  if (at == std::string::npos || line.compare(at, key.size() + 2, key + ": ") != 0) return "";
  return line.substr(at + key.size() + 2);
}

// "(0x67)" or "(-2)" at the end of a value, as a number.
long long number_in_parens(const std::string& v) {
  // The last parenthesis counts, so a name that holds one of its own does no harm. Base 0 reads
  // both "0x67" and "-2", and stoll stops at the ")". Without any parenthesis, npos + 1 wraps to 0
  // and the whole value is parsed.
  size_t open = v.rfind('(');
  return std::stoll(v.substr(open + 1), nullptr, 0);
}

// The storage classes that the symbol listing names, by their published values.
const std::map<std::string, int> kClasses = {
    {"NULL", 0},
    {"AUTOMATIC", 1},
    {"EXTERNAL", 2},
    {"STATIC", 3},
    {"REGISTER", 4},
    {"EXTERNAL_DEF", 5},
    {"LABEL", 6},
    {"UNDEFINED_LABEL", 7},
    {"MEMBER_OF_STRUCT", 8},
    {"ARGUMENT", 9},
    {"STRUCT_TAG", 10},
    {"MEMBER_OF_UNION", 11},
    {"UNION_TAG", 12},
    {"TYPE_DEFINITION", 13},
    {"UNDEFINED_STATIC", 14},
    {"ENUM_TAG", 15},
    {"MEMBER_OF_ENUM", 16},
    {"REGISTER_PARAM", 17},
    {"BIT_FIELD", 18},
    {"BLOCK", 100},
    {"FUNCTION", 101},
    {"END_OF_STRUCT", 102},
    {"FILE", 103},
    {"SECTION", 104},
    {"WEAK_EXTERNAL", 105},
};

// ---------------------------------------------------------------------------
// Symbols: "index name value section class", and for file names, section
// definitions and external functions their auxiliary record.
struct SymbolFacts {
  // Both parsers write numbers here in decimal, whatever base their source prints, so that the
  // rows can be compared as strings.
  std::vector<std::string> symbols;
  std::vector<std::string> aux;
};

// Keeps the latest value of each key while walking the lines; "AuxSymbolCount" completes a symbol.
// Auxiliary records come after that line and are filed under the name still held.
SymbolFacts readobj_symbols(const std::string& text) {
  SymbolFacts f;
  std::string name, value, section, cls, complex;
  long long index = 0, aux = 0;
  for (const std::string& line : lines_of(text)) {
    std::string v;
    if (!(v = value_of(line, "Name")).empty()) name = v;
    if (!(v = value_of(line, "Value")).empty()) value = v;
    if (!(v = value_of(line, "Section")).empty()) section = std::to_string(number_in_parens(v));
    if (!(v = value_of(line, "ComplexType")).empty()) complex = v;
    if (!(v = value_of(line, "StorageClass")).empty()) cls = std::to_string(number_in_parens(v));
    if (!(v = value_of(line, "AuxSymbolCount")).empty()) {
      f.symbols.push_back(std::to_string(index) + " " + name + " " + value + " " + section + " " + cls);
      aux = std::stoll(v);
      // Auxiliary records take up slots in the table: a symbol at index 0 with 2 of them puts the
      // next symbol at index 3.
      index += 1 + aux;
    }
    if (!(v = value_of(line, "FileName")).empty()) f.aux.push_back(name + " file " + v);
    if (!(v = value_of(line, "Length")).empty()) f.aux.push_back(name + " section " + v);
    // The counts extend the entry that the "Length" line opened, so that line has to come first:
    // back() on an empty vector is undefined. The function fields below depend on "TagIndex" in
    // the same way.
    if (!(v = value_of(line, "RelocationCount")).empty()) add_word(f.aux.back(), v);
    if (!(v = value_of(line, "LineNumberCount")).empty()) add_word(f.aux.back(), v);
    if (!(v = value_of(line, "TagIndex")).empty()) f.aux.push_back(name + " function " + v);
    if (!(v = value_of(line, "TotalSize")).empty()) add_word(f.aux.back(), v);
    if (!(v = value_of(line, "PointerToLineNumber")).empty())
      add_word(f.aux.back(), std::to_string(std::stoll(v, nullptr, 0)));
    if (!(v = value_of(line, "PointerToNextFunction")).empty())
      add_word(f.aux.back(), std::to_string(std::stoll(v, nullptr, 0)));
  }
  return f;
}

// The name at the end of a symbol line: after the storage class, padded to 8.
std::string symbol_name_of(const std::string& line, const std::string& cls) {
  // The columns before the class take 4+1+5+1+8+2+4+1 = 26 characters with a four-digit type.
  // "EXTERNAL" fills its 8, so the name starts at 35; "STATIC" would give 33 and is raised to 35
  // for the padding; "WEAK_EXTERNAL" overflows the column and pushes the name to 40. Cutting by
  // position keeps spaces inside a name.
  size_t after = line.find(cls, 26) + cls.size() + 1;
  size_t at = after > 35 ? after : 35;
  return at < line.size() ? line.substr(at) : "";
}

// Turns the listing's words back into the special section numbers that readobj gives in
// parentheses; other sections are read as hexadecimal, so "A" is 10.
long long section_number(const std::string& text) {
  if (text == "DEBUG") return -2;
  if (text == "ABS") return -1;
  if (text == "UNDEF") return 0;
  return std::stoll(text, nullptr, 16);
}

// The lines of zinth's symbol listing: "%04X %5s %08X  %s %-8s %s", and
// "     * " lines after them.
SymbolFacts zinth_symbols(const std::string& text) {
  // `name` and `cls` outlive their row, because the "     * " lines after it carry neither and are
  // read according to the class of the symbol above them.
  SymbolFacts f;
  bool in_table = false;
  std::string name, cls;
  for (const std::string& line : lines_of(text)) {
    if (starts(line, "---- ----- ")) {
      in_table = true;
      continue;
    }
    if (!in_table) continue;
    if (line.empty()) break;
    if (starts(line, "     * ")) {
      std::vector<std::string> w = words(line.substr(7));
      // Takes the rest of the line rather than a word, so a file name with spaces stays whole.
      if (cls == "FILE") f.aux.push_back(name + " file " + line.substr(7));
      // The word count tells a section definition from other auxiliary lines of a STATIC symbol.
      // The values sit at the odd positions; the section number in w[1] is left out because the
      // readobj side does not collect it.
      if (cls == "STATIC" && w.size() == 8)  // Section: N  Len: L  Relocs: R  LineNums: C
        f.aux.push_back(name + " section " + std::to_string(std::stoll(w[3], nullptr, 16)) + " " +
                        std::to_string(std::stoll(w[5], nullptr, 16)) + " " +
                        std::to_string(std::stoll(w[7], nullptr, 16)));
      // "Line #'s:" and "next fn:" are two words each, which moves the last two values to
      // positions 6 and 9.
      if (cls == "EXTERNAL" && w.size() == 10 && w[0] == "tag:")  // tag: T  size: S  Line #'s: L  next fn: N
        f.aux.push_back(name + " function " + std::to_string(std::stoll(w[1], nullptr, 16)) + " " +
                        std::to_string(std::stoll(w[3], nullptr, 16)) + " " +
                        std::to_string(std::stoll(w[6], nullptr, 16)) + " " +
                        std::to_string(std::stoll(w[9], nullptr, 16)));
      continue;
    }
    std::vector<std::string> w = words(line);
    // A row needs index, section, value, type and class; a symbol without a name has exactly these
    // five words. Anything shorter ends the table.
    if (w.size() < 5) break;
    cls = w[4];
    name = symbol_name_of(line, cls);
    // An unknown class name makes at() throw, which fails the test instead of letting a wrong
    // number through.
    f.symbols.push_back(std::to_string(std::stoll(w[0], nullptr, 16)) + " " + name + " " +
                        std::to_string(std::stoll(w[2], nullptr, 16)) + " " + std::to_string(section_number(w[1])) +
                        " " + std::to_string(kClasses.at(cls)));
  }
  return f;
}

struct SymbolCase {
  const char* file;
  const char* args;
};

class ReadobjSymbols : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(ReadobjSymbols, AgreeWithTheListing) {
  const SymbolCase& c = GetParam();
  SymbolFacts want = readobj_symbols(facts(std::string(c.file) + ".readobj"));
  SymbolFacts got = zinth_symbols(run_zinth(std::string(c.args) + " " + c.file));
  // Two empty lists would compare equal, so a missing or unreadable account has to fail here.
  ASSERT_FALSE(want.symbols.empty());
  EXPECT_EQ(got.symbols, want.symbols);
  EXPECT_EQ(got.aux, want.aux);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadobjSymbols,
                         ::testing::Values(SymbolCase{"coffsyms32.exe", "-exe:SC-D-O-T-M-"},
                                           SymbolCase{"symtab64.exe", "-exe:SC-D-O-T-M-"},
                                           SymbolCase{"lines32.o", "-obj:SC-D-"},
                                           SymbolCase{"olddebug.exe", "-exe:SC-D-O-T-M-"}),
                         [](const auto& info) {
                           // GoogleTest accepts just letters, digits and underscores in these
                           // names, so "lines32.o" becomes "lines32_o".
                           std::string n = info.param.file;
                           for (char& ch : n)
                             if (ch == '.') ch = '_';
                           return n;
                         });

// ---------------------------------------------------------------------------
// Debug directories: "type size address pointer characteristics stamp version".
const char* const kDebugTypes[] = {"UNKNOWN/BORLAND", "COFF",  "CODEVIEW",    "FPO",          "MISC",
                                   "EXCEPTION",       "FIXUP", "OMAP_TO_SRC", "OMAP_FROM_SRC"};

// Pads to at least eight upper-case digits, the form of the table's columns: 103 becomes
// "00000067".
std::string hex8(long long v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08llX", v);
  return buf;
}

// "PointerToRawData" completes an entry, so the other fields must stand above it in the text.
std::vector<std::string> readobj_debug_entries(const std::string& text) {
  std::vector<std::string> out;
  long long chars = 0, stamp = 0, major = 0, minor = 0, type = 0, size = 0, rva = 0;
  for (const std::string& line : lines_of(text)) {
    std::string v;
    if (!(v = value_of(line, "Characteristics")).empty()) chars = std::stoll(v, nullptr, 0);
    if (!(v = value_of(line, "TimeDateStamp")).empty()) stamp = number_in_parens(v);
    if (!(v = value_of(line, "MajorVersion")).empty()) major = std::stoll(v, nullptr, 0);
    if (!(v = value_of(line, "MinorVersion")).empty()) minor = std::stoll(v, nullptr, 0);
    if (!(v = value_of(line, "Type")).empty()) type = number_in_parens(v);
    if (!(v = value_of(line, "SizeOfData")).empty()) size = std::stoll(v, nullptr, 0);
    if (!(v = value_of(line, "AddressOfRawData")).empty()) rva = std::stoll(v, nullptr, 0);
    if (!(v = value_of(line, "PointerToRawData")).empty()) {
      char version[32];
      // The minor version has at least two digits: 0 and 0 give "0.00".
      std::snprintf(version, sizeof version, "%lld.%02lld", major, minor);
      out.push_back(std::string(type <= 8 ? kDebugTypes[type] : "???") + " " + hex8(size) + " " + hex8(rva) + " " +
                    hex8(std::stoll(v, nullptr, 0)) + " " + hex8(chars) + " " + hex8(stamp) + " " + version);
    }
  }
  return out;
}

std::vector<std::string> zinth_debug_entries(const std::string& text) {
  std::vector<std::string> out;
  bool in_table = false;
  for (const std::string& line : lines_of(text)) {
    if (starts(line, "  --------------- ")) {
      in_table = true;
    } else if (in_table && line.empty()) {
      break;
    } else if (in_table) {
      // Splitting and rejoining with single spaces removes the column padding, which the expected
      // rows do not have.
      std::vector<std::string> w = words(line);
      std::string row;
      for (const std::string& s : w) {
        if (!row.empty()) row += ' ';
        row += s;
      }
      out.push_back(row);
    }
  }
  return out;
}

TEST(ReadobjDebugDirectory, AgreesWithTheTable) {
  for (const char* file : {"rsds32.exe", "coffsyms32.exe", "symtab64.exe", "debug_section_bytes.exe"}) {
    std::vector<std::string> want = readobj_debug_entries(facts(std::string(file) + ".readobj"));
    EXPECT_FALSE(want.empty()) << file;
    EXPECT_EQ(zinth_debug_entries(run_zinth(std::string("-exe:C-D-O-T-M- ") + file)), want) << file;
  }
}

// ---------------------------------------------------------------------------
// objdump -x -t of an object: its relocations "section offset type symbol"
// and its line numbers "function line address".
struct ObjectFacts {
  std::vector<std::string> relocs, lines;
};

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Relocation rows and line-number rows can both have three words. A row counts as a relocation
// while a section is open, and the blank line that closes the section lets later rows be read as
// line numbers.
ObjectFacts objdump_object(const std::string& text) {
  ObjectFacts f;
  std::string section, function;
  for (const std::string& line : lines_of(text)) {
    std::vector<std::string> w = words(line);
    if (starts(line, "RELOCATION RECORDS FOR [")) {
      section = line.substr(24, line.find(']') - 24);
    } else if (w.empty()) {
      section.clear();
    } else if (!section.empty() && w.size() == 3 && w[0] != "OFFSET") {
      f.relocs.push_back(section + " " + std::to_string(std::stoll(w[0], nullptr, 16)) + " " + lower(w[1]) + " " +
                         w[2]);
    } else if (w.size() == 2 && w[1] == ":") {
      function = w[0];
    } else if (w.size() == 3 && w[1] == ":" && !function.empty()) {
      f.lines.push_back(function + " " + w[0] + " " + std::to_string(std::stoll(w[2], nullptr, 16)));
    }
  }
  return f;
}

// Relocations refer to symbols by index, so they are gathered first and given names after the last
// line, wherever the symbol listing stands in the output. An index without a listed name yields an
// empty name and shows up as a mismatch.
ObjectFacts zinth_object(const std::string& text) {
  ObjectFacts f;
  std::map<long long, std::string> names;  // symbol index -> name, from the listing
  struct Reloc {
    std::string section;
    long long offset, index;
    std::string type;
  };
  std::vector<Reloc> relocs;
  std::string section, function;
  bool symbols = false;
  for (const std::string& line : lines_of(text)) {
    std::vector<std::string> w = words(line);
    if (starts(line, "Section ") && w.size() == 4 && w[3] == "relocations") {
      section = w[2].substr(1, w[2].size() - 2);
    } else if (!section.empty() && starts(line, "  Address: ")) {
      relocs.push_back({section, std::stoll(w[1], nullptr, 16), std::stoll(w[3], nullptr, 16), lower(w[5])});
    } else if (starts(line, "---- ----- ")) {
      symbols = true;
    } else if (symbols && w.size() >= 6 && !starts(line, "     * ")) {
      names[std::stoll(w[0], nullptr, 16)] = symbol_name_of(line, w[4]);
    } else if (starts(line, "SymIndex: ")) {
      // Takes what lies between the first "(" and the last character: "SymIndex: 4 (_f)" has 16
      // characters with "(" at 12, so 2 characters from 13 give "_f".
      function = line.substr(line.find('(') + 1, line.size() - line.find('(') - 2);
    } else if (starts(line, " Addr: ")) {
      f.lines.push_back(function + " " + std::to_string(std::stoll(w[3])) + " " +
                        std::to_string(std::stoll(w[1], nullptr, 16)));
    }
    // Without this reset, later lines of six or more words would be parsed as symbols.
    if (line.empty()) symbols = false;
  }
  for (const Reloc& r : relocs)
    f.relocs.push_back(r.section + " " + std::to_string(r.offset) + " " + r.type + " " + names[r.index]);
  return f;
}

TEST(ObjdumpObject, RelocationsAndLineNumbersAgree) {
  ObjectFacts want = objdump_object(facts("lines32.o.objdump"));
  ObjectFacts got = zinth_object(run_zinth("-obj:BSLC-D- lines32.o"));
  // Literal values check the objdump parser itself; otherwise both parsers could miss the same
  // rows and still agree.
  EXPECT_EQ(want.relocs, (std::vector<std::string>{".text 4 dir32 .data", ".data 0 dir32 .text"}));
  EXPECT_EQ(got.relocs, want.relocs);
  ASSERT_EQ(want.lines.size(), 6u);
  EXPECT_EQ(got.lines, want.lines);
}

// ---------------------------------------------------------------------------
// ar t: the members in order, each by its name (a long name resolved through
// the long-names member, the GNU "/" at the end removed).
std::vector<std::string> zinth_members(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : lines_of(text)) {
    if (!starts(line, "  Name:     ")) continue;
    // The 16 characters after the 12 of the label are the raw, padded name field. Comparing it
    // with its padding skips the "/" and "//" members but keeps a reference such as "/0".
    std::string field = line.substr(12, 16);
    if (field == "/               " || field == "//              ") continue;
    // A resolved long name follows the field, from column 28 = 12 + 16 on. The length below leaves
    // out the three characters of "  (" and the closing ")".
    size_t open = line.find("  (", 28);
    std::string name = open != std::string::npos ? line.substr(open + 3, line.size() - open - 4) : field;
    // For a field of blanks, npos + 1 is 0 and the whole name is erased, hence the check for empty
    // before back().
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty() && name.back() == '/') name.pop_back();
    out.push_back(name);
  }
  return out;
}

TEST(ArMembers, AgreeWithTheWalk) {
  for (const char* file : {"implib_gnu32.a", "implib_llvm32.a", "implib_msvc64.lib", "static_gnu32.a",
                           "static_msvc32.lib", "libtiny32.a"}) {
    std::vector<std::string> want = lines_of(facts(std::string(file) + ".ar"));
    // Guards against a missing account, which could otherwise match an empty listing.
    EXPECT_GE(want.size(), 2u) << file;
    EXPECT_EQ(zinth_members(run_zinth(std::string("-lib:C-D- ") + file)), want) << file;
  }
}

}  // namespace
