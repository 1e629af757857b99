// The JSON form of the image dump against independent readers: the imports,
// exports and base relocations of each "pe" document agree with the stored
// llvm-readobj account of the same file, and its optional header and data
// directory with the stored `objdump -p` account (both made by
// tests/fixtures/executable/make.sh).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "json_support.h"
#include "readobj_tables.h"
#include "run_zinth.h"

namespace {

using testing_support::hex;
using testing_support::read_file;
using testing_support::Tables;
using testing_support::words;

// Runs zinth over fixture images and holds the parsed JSON document against text accounts stored
// under facts/. Both parameterised tests get their document from image_document. The first
// flattens it with json_tables into the same Tables that readobj_tables builds from its account;
// the second reads its account line by line into a map keyed by JSON member name and looks each
// key up in the document. Lists are compared whole, so order and duplicates count as well as
// content.
const std::string kDir = ZINTH_FIXTURES "/executable";

// Only the first JSON line of the output is parsed. The EXPECT checks do not stop the run, but
// at(0) throws when there is no line at all, which ends the test before an empty document is used.
rapidjson::Document image_document(const std::string& image) {
  testing_support::RunResult r = testing_support::run_zinth(kDir, "-json -exe:A " + image);
  EXPECT_EQ(r.code, 0);
  rapidjson::Document d = testing_support::parse_json(testing_support::json_lines(r.out).at(0));
  EXPECT_STREQ(d["format"].GetString(), "pe");
  return d;
}

// Passing the length keeps a name with an embedded NUL whole.
std::string text(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// Takes a member written either as a JSON number or as a string of decimal digits, so callers need
// not know which form a field has.
uint64_t number(const rapidjson::Value& v) { return v.IsString() ? std::stoull(v.GetString()) : v.GetUint64(); }

// The document's tables in the readobj account's terms.
Tables json_tables(const rapidjson::Document& d) {
  Tables t;
  if (d.HasMember("imports"))
    for (const rapidjson::Value& m : d["imports"].GetArray()) {
      // A module without an entries member adds nothing to the list.
      if (!m.HasMember("entries")) continue;
      const std::string dll = m["name"].IsString() ? text(m["name"]) : "";
      // Ordinal 7 of a.dll becomes "a.dll:#7"; hint 3 with name F becomes "a.dll:3 F".
      for (const rapidjson::Value& e : m["entries"].GetArray())
        t.imports.push_back(e.HasMember("Ordinal")
                                ? dll + ":#" + std::to_string(e["Ordinal"].GetUint())
                                : dll + ":" + std::to_string(e["Hint"].GetUint()) + " " + text(e["Name"]));
    }
  if (d.HasMember("exports"))
    for (const rapidjson::Value& e : d["exports"]["entries"].GetArray()) {
      // readobj names one name per ordinal: the first
      const std::string first = e["names"].Empty() ? "" : text(e["names"][0]);
      // Numbers are decimal: ordinal 1 at 0x1000 named f gives "1 4096 f", and a nameless export
      // keeps the trailing blank, "1 4096 ".
      t.exports.push_back(std::to_string(e["Ordinal"].GetUint()) + " " +
                          std::to_string(e["AddressOfFunction"].GetUint()) + " " + first);
    }
  // Blocks are flattened into one run of RVAs, so block boundaries and entry types are not
  // compared.
  if (d.HasMember("base_relocations"))
    for (const rapidjson::Value& b : d["base_relocations"].GetArray())
      for (const rapidjson::Value& e : b["entries"].GetArray()) t.relocations.push_back(e["rva"].GetUint());
  return t;
}

struct Case {
  const char* image;   // what zinth reads
  const char* reader;  // the file whose accounts it must match
};

// The two columns differ only in the last row, where vsize0_64.dll must yield the same tables as
// tiny64.dll.
constexpr Case kTableCases[] = {
    {"hello32.exe", "hello32.exe"},
    {"hello64.exe", "hello64.exe"},
    {"tiny32.dll", "tiny32.dll"},
    {"tiny64.dll", "tiny64.dll"},
    {"big64.exe", "big64.exe"},
    {"reloc_trailing.exe", "reloc_trailing.exe"},
    {"reloc_twice.dll", "reloc_twice.dll"},
    {"rvasizes_2.exe", "rvasizes_2.exe"},
    {"bound_in_section.exe", "bound_in_section.exe"},
    {"exports_size0.dll", "exports_size0.dll"},
    {"exports_split.dll", "exports_split.dll"},
    {"vsize0_64.dll", "tiny64.dll"},
};

class PeJsonReadobj : public ::testing::TestWithParam<Case> {};

TEST_P(PeJsonReadobj, TablesAgree) {
  const Case& c = GetParam();
  const std::string account = read_file(kDir + "/facts/" + c.reader + ".readobj");
  // Stops here because two empty sets of tables would compare equal.
  ASSERT_FALSE(account.empty());
  Tables want = testing_support::readobj_tables(account);
  Tables got = json_tables(image_document(c.image));
  EXPECT_EQ(got.imports, want.imports);
  EXPECT_EQ(got.exports, want.exports);
  EXPECT_EQ(got.relocations, want.relocations);
}

// GoogleTest does not accept a dot in a parameter name, so hello32.exe becomes hello32_exe. The
// name comes from image, which is unique per row, while reader repeats tiny64.dll.
auto case_name = [](const auto& info) {
  std::string n = info.param.image;
  for (char& ch : n)
    if (ch == '.') ch = '_';
  return n;
};

INSTANTIATE_TEST_SUITE_P(Images, PeJsonReadobj, ::testing::ValuesIn(kTableCases), case_name);

// objdump -p's names of the optional header's fields that the document holds
// under the published names (all in hex there).
struct FieldName {
  const char* objdump;
  const char* json;
};
// A row takes part only if its objdump name occurs in the account, so PE32+ images, which have no
// BaseOfData, need no table of their own.
constexpr FieldName kFields[] = {
    {"SizeOfCode", "SizeOfCode"},
    {"SizeOfInitializedData", "SizeOfInitializedData"},
    {"SizeOfUninitializedData", "SizeOfUninitializedData"},
    {"AddressOfEntryPoint", "AddressOfEntryPoint"},
    {"BaseOfCode", "BaseOfCode"},
    {"BaseOfData", "BaseOfData"},
    {"ImageBase", "ImageBase"},
    {"SectionAlignment", "SectionAlignment"},
    {"FileAlignment", "FileAlignment"},
    {"Win32Version", "Win32VersionValue"},
    {"SizeOfImage", "SizeOfImage"},
    {"SizeOfHeaders", "SizeOfHeaders"},
    {"CheckSum", "CheckSum"},
    {"Subsystem", "Subsystem"},
    {"DllCharacteristics", "DllCharacteristics"},
    {"SizeOfStackReserve", "SizeOfStackReserve"},
    {"SizeOfStackCommit", "SizeOfStackCommit"},
    {"SizeOfHeapReserve", "SizeOfHeapReserve"},
    {"SizeOfHeapCommit", "SizeOfHeapCommit"},
    {"LoaderFlags", "LoaderFlags"},
    {"NumberOfRvaAndSizes", "NumberOfRvaAndSizes"},
};

class PeJsonObjdump : public ::testing::TestWithParam<const char*> {};

TEST_P(PeJsonObjdump, HeadersAndDataDirectoryAgree) {
  const std::string account = read_file(kDir + "/facts/" + GetParam() + ".objdump");
  ASSERT_FALSE(account.empty());
  std::map<std::string, uint64_t> want;
  std::vector<std::string> want_directory;
  std::istringstream lines(account);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> w = words(line);
    if (w.size() >= 2 && w[0] == "Characteristics" && w[1].rfind("0x", 0) == 0) want["Characteristics"] = hex(w[1]);
    // The address is converted, so its digit width does not matter, while the size stays text:
    // "Entry 1 00002000 00000028" gives "8192 00000028".
    if (w.size() >= 4 && w[0] == "Entry") want_directory.push_back(std::to_string(hex(w[2])) + " " + w[3]);
    for (const FieldName& f : kFields)
      if (w.size() >= 2 && w[0] == f.objdump) want[f.json] = hex(w[1]);
  }
  rapidjson::Document d = image_document(GetParam());
  const rapidjson::Value& oh = d["optional_header"];
  for (const auto& [name, value] : want) {
    // Characteristics belongs to the file header; the other keys all come from kFields and sit in
    // the optional header.
    const rapidjson::Value& holder = name == "Characteristics" ? d["file_header"] : oh;
    // Must be fatal, since rapidjson's operator[] may not be used with a missing member.
    ASSERT_TRUE(holder.HasMember(name.c_str())) << name;
    EXPECT_EQ(number(holder[name.c_str()]), value) << name;
  }
  // The 21 rows of kFields and Characteristics allow 22 keys, or 21 without BaseOfData.
  EXPECT_GE(want.size(), 20u);  // the account was read
  std::vector<std::string> got_directory;
  char size[16];
  for (const rapidjson::Value& e : d["data_directory"].GetArray()) {
    // Eight lower-case digits match the size text kept from the account: 40 becomes "00000028".
    std::snprintf(size, sizeof size, "%08x", e["Size"].GetUint());
    got_directory.push_back(std::to_string(e["VirtualAddress"].GetUint()) + " " + size);
  }
  EXPECT_EQ(got_directory, want_directory);
}

INSTANTIATE_TEST_SUITE_P(Images, PeJsonObjdump,
                         ::testing::Values("hello32.exe", "hello64.exe", "tiny32.dll", "tiny64.dll", "big64.exe",
                                           "res32.dll", "seh64.exe"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& ch : n)
                             if (ch == '.') ch = '_';
                           return n;
                         });

}  // namespace
