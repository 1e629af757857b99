// The JSON form of ROM images ("rom") and separate debug files ("dbg"): the
// ROM image's file header and sections agree with llvm-readobj's stored
// account of it (tests/fixtures/executable/make.sh); names from a debug file
// that hold a quote-comma run, ESC, NUL or a lone 0xFF keep the document's
// shape; and damaged files, images with cut line numbers among them, give
// whole documents with the warning where the damage lies.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::json_lines;
using testing_support::parse_json;
using testing_support::read_file;
using testing_support::shape_of;
using testing_support::TempDir;
using testing_support::text_of;
using testing_support::write_file;

const std::string kDir = ZINTH_FIXTURES "/executable";

rapidjson::Document document(const std::string& dir, const std::string& args) {
  testing_support::RunResult r = testing_support::run_zinth(dir, "-json " + args);
  EXPECT_EQ(r.code, 0);
  std::vector<std::string> lines = json_lines(r.out);
  EXPECT_EQ(lines.size(), 1u) << r.out;
  return parse_json(lines.empty() ? std::string() : lines[0]);
}

// A value of llvm-readobj: the hex number in the last parentheses
// ("[ (0x2)", "1979-09-05 22:51:36 (0x12345678)"), a hex number, a decimal
// number, or for a section's name the name before its bytes.
std::string readobj_value(const std::string& key, const std::string& value) {
  if (key == "Name") return value.substr(0, value.find(' '));
  const size_t paren = value.rfind("(0x");
  if (paren != std::string::npos) return std::to_string(std::stoull(value.substr(paren + 1), nullptr, 16));
  if (value.rfind("0x", 0) == 0) return std::to_string(std::stoull(value, nullptr, 16));
  return value;
}

// The members of llvm-readobj's ImageFileHeader block and of each Section
// block, under the names the document gives them.
struct ReadobjAccount {
  std::map<std::string, std::string> file_header;
  std::vector<std::map<std::string, std::string>> sections;
};

const std::map<std::string, std::string> kReadobjNames = {
    {"Machine", "Machine"},
    {"SectionCount", "NumberOfSections"},
    {"TimeDateStamp", "TimeDateStamp"},
    {"PointerToSymbolTable", "PointerToSymbolTable"},
    {"SymbolCount", "NumberOfSymbols"},
    {"OptionalHeaderSize", "SizeOfOptionalHeader"},
    {"Characteristics", "Characteristics"},
    {"Number", "number"},
    {"Name", "Name"},
    {"VirtualSize", "VirtualSize"},
    {"VirtualAddress", "VirtualAddress"},
    {"RawDataSize", "SizeOfRawData"},
    {"PointerToRawData", "PointerToRawData"},
    {"PointerToRelocations", "PointerToRelocations"},
    {"PointerToLineNumbers", "PointerToLinenumbers"},
    {"RelocationCount", "NumberOfRelocations"},
    {"LineNumberCount", "NumberOfLinenumbers"},
};

ReadobjAccount readobj_account(const std::string& text) {
  ReadobjAccount a;
  std::map<std::string, std::string>* block = nullptr;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string body = line.substr(start);
    if (body == "ImageFileHeader {") {
      block = &a.file_header;
    } else if (body == "Section {") {
      a.sections.emplace_back();
      block = &a.sections.back();
    } else if (block != nullptr && start <= 4) {
      // Only a block's own keys: the flag names inside its brackets lie deeper.
      // "Key: value", or "Key [ (0x2)" for flags.
      size_t colon = body.find(": ");
      if (colon == std::string::npos) colon = body.find(" [");
      if (colon == std::string::npos) continue;
      const std::string key = body.substr(0, colon);
      const auto name = kReadobjNames.find(key);
      if (name != kReadobjNames.end()) (*block)[name->second] = readobj_value(key, body.substr(colon + 2));
    }
  }
  return a;
}

std::string json_value(const rapidjson::Value& v) { return v.IsString() ? text_of(v) : std::to_string(v.GetUint64()); }

TEST(RomJsonFacts, FileHeaderAndSectionsAgreeWithReadobj) {
  const ReadobjAccount want = readobj_account(read_file(kDir + "/facts/rom.obj.readobj"));
  ASSERT_EQ(want.file_header.size(), 7u);
  ASSERT_EQ(want.sections.size(), 2u);
  ASSERT_EQ(want.sections[0].size(), 11u);
  rapidjson::Document d = document(kDir, "-exe:A rom.obj");
  EXPECT_STREQ(d["format"].GetString(), "rom");
  for (const auto& [name, value] : want.file_header)
    EXPECT_EQ(json_value(testing_support::at(d["file_header"], name.c_str())), value) << name;
  const rapidjson::Value& sections = d["sections"];
  ASSERT_EQ(sections.Size(), want.sections.size());
  for (size_t i = 0; i < want.sections.size(); ++i)
    for (const auto& [name, value] : want.sections[i])
      EXPECT_EQ(json_value(testing_support::at(sections[static_cast<rapidjson::SizeType>(i)], name.c_str())), value)
          << "section " << i + 1 << " " << name;
}

// Every occurrence of `from` replaced by `to` (of the same length).
std::string patched(std::string bytes, const std::string& from, const std::string& to) {
  EXPECT_EQ(from.size(), to.size());
  size_t n = 0;
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1), ++n)
    bytes.replace(at, to.size(), to);
  EXPECT_GT(n, 0u) << "not in the fixture: " << from;
  return bytes;
}

TEST(DbgJsonEscaping, NamesKeepTheDocumentsShape) {
  const std::string breakout = "\",\"x\":\"";  // ","x":"
  std::string hostile = read_file(kDir + "/full.dbg");
  // A section's name of 8 bytes without a NUL, the MISC record's executable
  // name and a long symbol name that a NUL ends early.
  hostile = patched(hostile, std::string(".data\0\0\0", 8), breakout + "\xff");
  hostile = patched(hostile, std::string("debugged.exe\0", 13), breakout + "\x1b\xff" + std::string("\0XY\0", 4));
  hostile =
      patched(hostile, "_helper_function_long_name", breakout + "\x1b" + std::string(1, '\0') + "tail_of_the_names");
  TempDir tmp;
  write_file(tmp.file("hostile.dbg"), hostile);

  rapidjson::Document want = document(kDir, "-exe:A full.dbg");
  rapidjson::Document got = document(tmp.path(), "-exe:A hostile.dbg");
  ASSERT_TRUE(got.IsObject());
  EXPECT_EQ(shape_of(got), shape_of(want));
  EXPECT_EQ(text_of(got["sections"][1]["Name"]), breakout + "\xEF\xBF\xBD");  // 0xFF becomes U+FFFD
  EXPECT_EQ(text_of(got["debug_misc"]["Data"]), breakout + "\x1b\xEF\xBF\xBD");
  EXPECT_EQ(text_of(got["line_numbers"][4]["symbol_name"]), breakout + "\x1b");
}

// A damaged file still gives one whole document: what was read before the
// damage, and the warning where the damage lies.
TEST(DbgRomJsonDiagnostics, DamagedFilesGiveWholeDocuments) {
  struct Case {
    const char* args;
    const char* format;
    const char* member;  // read before the damage; null when nothing was
    const char* message;
    uint64_t offset;
  };
  const Case cases[] = {
      {"-exe:A full_short.dbg", "dbg", nullptr, "WARNING: Separate debug header runs past the end of the file!", 0},
      {"-exe:A full_cut.dbg", "dbg", "line_numbers", "WARNING: Symbol table cut at the end of the file: 5 of 22 fit",
       388},
      {"-obj separate_huge_count.dbg", "dbg", "sections", "WARNING: Aborting list on fully BLANK entry!", 128},
      {"-obj rom_cut_header.obj", "rom", "file_header", "WARNING: ROM optional header runs past the end of the file!",
       20},
      {"-obj rom_cut_sections.obj", "rom", "optional_header", "WARNING: Aborting list on fully BLANK entry!", 116},
      {"-exe:L olddebug_lines_cut.exe", "pe", "line_numbers",
       "WARNING: Line numbers cut at the end of the file: 3 of 8 fit", 1568},
  };
  for (const Case& c : cases) {
    rapidjson::Document d = document(kDir, c.args);
    ASSERT_TRUE(d.IsObject()) << c.args;
    EXPECT_STREQ(d["viewer"].GetString(), "executable") << c.args;
    EXPECT_STREQ(d["format"].GetString(), c.format) << c.args;
    if (c.member != nullptr) {
      EXPECT_TRUE(d.HasMember(c.member)) << c.args << ": " << c.member;
    }
    bool found = false;
    for (const rapidjson::Value& g : d["diagnostics"].GetArray())
      found |= text_of(g["message"]) == c.message && g["offset"].IsUint64() && g["offset"].GetUint64() == c.offset;
    EXPECT_TRUE(found) << c.args;
  }
}

}  // namespace
