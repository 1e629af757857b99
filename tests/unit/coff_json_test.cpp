// The JSON form of COFF objects and archive libraries: names from the file
// never change a document's shape, and the facts agree with independent
// readers (the stored `objdump -x -t` account of an object and `ar t` of the
// libraries that tests/fixtures/executable/make_debug.sh wrote).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::text_of;

using testing_support::json_lines;
using testing_support::lines_of;
using testing_support::parse_json;

// One document per file of a -json run inside `dir`.
std::vector<rapidjson::Document> documents(const std::string& dir, const std::string& args) {
  testing_support::RunResult r = testing_support::run_program(ZINTH_BINARY, dir, "-json " + args);
  EXPECT_EQ(r.code, 0) << args;
  std::vector<rapidjson::Document> docs;
  for (const std::string& line : json_lines(r.out)) docs.push_back(parse_json(line));
  return docs;
}

void put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void put32(std::string& s, uint32_t v) {
  put16(s, static_cast<uint16_t>(v & 0xFFFF));
  put16(s, static_cast<uint16_t>(v >> 16));
}
void put32be(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// A 60-byte member header around `data`, padded to an even size.
std::string member(const std::string& name16, const std::string& data) {
  std::string h = name16;
  h.resize(16, ' ');
  h += std::string("0           ").substr(0, 12) + "0     0     644     ";
  std::string size = std::to_string(data.size());
  size.resize(10, ' ');
  h += size + "`\n" + data;
  if (data.size() % 2) h += '\n';
  return h;
}

// An i386 object with no sections and one EXTERNAL symbol whose long name is
// `name` (the string table holds it after its size field).
std::string object_naming(const std::string& name) {
  std::string o;
  put16(o, 0x014C);  // Machine
  put16(o, 0);       // NumberOfSections
  put32(o, 0);       // TimeDateStamp
  put32(o, 20);      // PointerToSymbolTable
  put32(o, 1);       // NumberOfSymbols
  put16(o, 0);       // SizeOfOptionalHeader
  put16(o, 0);       // Characteristics
  put32(o, 0);       // a long name...
  put32(o, 4);       // ...at offset 4 of the string table
  put32(o, 0x10);    // Value
  put16(o, 1);       // SectionNumber
  put16(o, 0);       // Type
  o += '\x02';       // StorageClass EXTERNAL
  o += '\x00';       // NumberOfAuxSymbols
  put32(o, static_cast<uint32_t>(4 + name.size() + 1));
  o += name;
  o += '\0';
  return o;
}

// Quotes, a NUL, an ESC and a lone 0xFF in a member name, a linker symbol and
// an object's symbol: each stays inside its string. NUL ends the names of the
// linker member and of the string table, so only the header keeps it.
TEST(CoffJson, NamesFromTheFileKeepTheDocumentsShape) {
  const std::string tricky = std::string("\",\"x\":\"") + '\0' + "\x1b\xff";
  const std::string tricky_nul_free = "\",\"x\":\"\x1b\xff";
  const std::string as_json = std::string("\",\"x\":\"") + '\0' + "\x1b\xEF\xBF\xBD";  // 0xFF becomes U+FFFD
  const std::string as_json_nul_free = "\",\"x\":\"\x1b\xEF\xBF\xBD";

  std::string linker;
  put32be(linker, 1);
  put32be(linker, 8 + 68 + 0);  // the object member's header, patched below
  linker += tricky_nul_free + '\0';
  std::string archive = "!<arch>\n" + member("/", linker);
  const uint32_t object_at = static_cast<uint32_t>(archive.size());
  archive.replace(8 + 60 + 4, 4,
                  std::string{static_cast<char>(object_at >> 24), static_cast<char>(object_at >> 16),
                              static_cast<char>(object_at >> 8), static_cast<char>(object_at)});
  archive += member(tricky, object_naming(tricky_nul_free));

  testing_support::TempDir dir;
  testing_support::write_file(dir.file("tricky.lib"), archive);
  std::vector<rapidjson::Document> docs = documents(dir.path(), "-lib tricky.lib");
  ASSERT_EQ(docs.size(), 1u);
  const rapidjson::Document& d = docs[0];
  ASSERT_TRUE(d.IsObject());
  EXPECT_EQ(d.MemberCount(), 6u);  // file, size, viewer, format, members, diagnostics
  EXPECT_EQ(text_of(d["format"]), "coff-archive");
  EXPECT_EQ(d["diagnostics"].Size(), 0u);
  const rapidjson::Value& members = d["members"];
  ASSERT_EQ(members.Size(), 2u);
  const rapidjson::Value& linker_symbols = members[0]["first_linker"]["symbols"];
  ASSERT_EQ(linker_symbols.Size(), 1u);
  EXPECT_EQ(text_of(linker_symbols[0]["Name"]), as_json_nul_free);
  EXPECT_EQ(linker_symbols[0]["MemberOffset"].GetUint(), object_at);
  EXPECT_EQ(members[1]["offset"].GetUint(), object_at);
  EXPECT_EQ(text_of(members[1]["Name"]), as_json);
  EXPECT_EQ(text_of(members[1]["kind"]), "object");
  const rapidjson::Value& symbols = members[1]["object"]["symbols"];
  ASSERT_EQ(symbols.Size(), 1u);
  EXPECT_EQ(text_of(symbols[0]["Name"]), as_json_nul_free);
  EXPECT_EQ(symbols[0]["Value"].GetUint(), 0x10u);
  EXPECT_EQ(symbols[0]["offset"].GetUint(), object_at + 60 + 20);
}

// ---------------------------------------------------------------------------
// objdump -t: "[  2](sec  1)(fl 0x00)(ty   20)(scl   2) (nx 1) 0x00000000 _lined",
// its AUX lines, the line numbers under each function ("   1 : 00000000")
// and the relocations of each section ("00000004 dir32 .data").

struct ObjectFacts {
  std::vector<std::string> symbols;  // "index section type class aux value name"
  std::vector<std::string> aux;      // "index function tag size lines next" / "index section len relocs lines"
  std::vector<std::string> lines;    // "function line address"
  std::vector<std::string> relocs;   // "section address symbol"
};

std::string field_after(const std::string& line, const std::string& key) {
  size_t at = line.find(key);
  return at == std::string::npos ? "" : line.substr(at + key.size());
}

long long number_at(const std::string& line, const std::string& key, int base) {
  std::string rest = field_after(line, key);
  size_t start = rest.find_first_not_of(' ');
  return std::stoll(rest.substr(start), nullptr, base);
}

ObjectFacts objdump_facts(const std::string& text) {
  ObjectFacts f;
  std::string function, section;
  long long index = -1;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind('[', 0) == 0 && line.find("(scl") != std::string::npos) {
      index = number_at(line, "[", 10);
      std::istringstream tail(field_after(line, ") 0x"));
      std::string value, name;
      tail >> value >> name;
      f.symbols.push_back(std::to_string(index) + " " + std::to_string(number_at(line, "(sec", 10)) + " " +
                          std::to_string(number_at(line, "(ty", 16)) + " " +
                          std::to_string(number_at(line, "(scl", 10)) + " " +
                          std::to_string(number_at(line, "(nx", 10)) + " " +
                          std::to_string(std::stoll(value, nullptr, 16)) + " " + name);
      function = name;
    } else if (line.rfind("AUX tagndx", 0) == 0) {
      std::istringstream w(line);
      std::string k;
      long long tag, lnnos, next;
      std::string size;
      w >> k >> k >> tag >> k >> size >> k >> lnnos >> k >> next;
      f.aux.push_back(std::to_string(index) + " function " + std::to_string(tag) + " " +
                      std::to_string(std::stoll(size, nullptr, 16)) + " " + std::to_string(lnnos) + " " +
                      std::to_string(next));
    } else if (line.rfind("AUX scnlen", 0) == 0) {
      std::istringstream w(line);
      std::string k, len;
      long long relocs, lines;
      w >> k >> k >> len >> k >> relocs >> k >> lines;
      f.aux.push_back(std::to_string(index) + " section " + std::to_string(std::stoll(len, nullptr, 16)) + " " +
                      std::to_string(relocs) + " " + std::to_string(lines));
    } else if (line.size() > 7 && line.find(" : ") != std::string::npos && line[0] == ' ') {
      std::istringstream w(line);
      std::string colon, address;
      long long number;
      w >> number >> colon >> address;
      f.lines.push_back(function + " " + std::to_string(number) + " " +
                        std::to_string(std::stoll(address, nullptr, 16)));
    } else if (line.rfind("RELOCATION RECORDS FOR [", 0) == 0) {
      section = line.substr(24, line.find(']') - 24);
    } else if (!section.empty() && line.size() > 9 && line.find("dir32") != std::string::npos) {
      std::istringstream w(line);
      std::string address, type, symbol;
      w >> address >> type >> symbol;
      f.relocs.push_back(section + " " + std::to_string(std::stoll(address, nullptr, 16)) + " " + type + " " + symbol);
    }
  }
  return f;
}

ObjectFacts json_facts(const rapidjson::Value& account) {
  ObjectFacts f;
  const rapidjson::Value& symbols = account["symbols"];
  std::vector<std::string> by_index;
  for (const rapidjson::Value& s : symbols.GetArray()) {
    const unsigned index = s["index"].GetUint();
    if (by_index.size() <= index) by_index.resize(index + 1);
    by_index[index] = text_of(s["Name"]);
    const rapidjson::Value& aux = s["aux"];
    // objdump names a FILE symbol by the file its auxiliary records hold.
    std::string name = s["StorageClass"].GetUint() == 103 && aux.Size() > 0 ? text_of(aux[0]["Name"]) : by_index[index];
    f.symbols.push_back(std::to_string(index) + " " + std::to_string(s["SectionNumber"].GetInt()) + " " +
                        std::to_string(s["Type"].GetUint()) + " " + std::to_string(s["StorageClass"].GetUint()) + " " +
                        std::to_string(s["NumberOfAuxSymbols"].GetUint()) + " " + std::to_string(s["Value"].GetUint()) +
                        " " + name);
    if (aux.Size() > 0 && aux[0].HasMember("TagIndex"))
      f.aux.push_back(std::to_string(index) + " function " + std::to_string(aux[0]["TagIndex"].GetUint()) + " " +
                      std::to_string(aux[0]["TotalSize"].GetUint()) + " " +
                      std::to_string(aux[0]["PointerToLinenumber"].GetUint()) + " " +
                      std::to_string(aux[0]["PointerToNextFunction"].GetUint()));
    if (aux.Size() > 0 && aux[0].HasMember("Length"))
      f.aux.push_back(std::to_string(index) + " section " + std::to_string(aux[0]["Length"].GetUint()) + " " +
                      std::to_string(aux[0]["NumberOfRelocations"].GetUint()) + " " +
                      std::to_string(aux[0]["NumberOfLinenumbers"].GetUint()));
  }
  for (const rapidjson::Value& sec : account["sections"].GetArray()) {
    std::string function;
    for (const rapidjson::Value& l : sec["line_numbers"].GetArray()) {
      if (l["Linenumber"].GetUint() == 0) {
        function = text_of(l["symbol_name"]);
        continue;
      }
      f.lines.push_back(function + " " + std::to_string(l["Linenumber"].GetUint()) + " " +
                        std::to_string(l["VirtualAddress"].GetUint()));
    }
    for (const rapidjson::Value& r : sec["relocations"].GetArray()) {
      const unsigned index = r["SymbolTableIndex"].GetUint();
      EXPECT_EQ(r["Type"].GetUint(), 6u);  // IMAGE_REL_I386_DIR32, objdump's dir32
      f.relocs.push_back(text_of(sec["Name"]) + " " + std::to_string(r["VirtualAddress"].GetUint()) + " dir32 " +
                         (index < by_index.size() ? by_index[index] : "?"));
    }
  }
  return f;
}

TEST(CoffJsonFacts, ObjectAgreesWithObjdump) {
  const ObjectFacts want =
      objdump_facts(testing_support::read_file(ZINTH_FIXTURES "/executable/facts/lines32.o.objdump"));
  ASSERT_EQ(want.symbols.size(), 7u);
  ASSERT_EQ(want.aux.size(), 4u);
  ASSERT_EQ(want.lines.size(), 6u);
  ASSERT_EQ(want.relocs.size(), 2u);
  std::vector<rapidjson::Document> docs = documents(ZINTH_FIXTURES "/executable", "-obj lines32.o");
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(text_of(docs[0]["format"]), "coff-object");
  const ObjectFacts got = json_facts(docs[0]);
  EXPECT_EQ(got.symbols, want.symbols);
  EXPECT_EQ(got.aux, want.aux);
  EXPECT_EQ(got.lines, want.lines);
  EXPECT_EQ(got.relocs, want.relocs);
}

// ar t: the members in order, each by its name (a long name resolved through
// the long-names member, the GNU "/" at the end removed); the linker and
// long-names members are not listed.
TEST(CoffJsonFacts, ArchiveMembersAgreeWithAr) {
  for (const char* file : {"implib_gnu32.a", "implib_llvm32.a", "implib_msvc64.lib", "static_gnu32.a",
                           "static_msvc32.lib", "libtiny32.a"}) {
    const std::vector<std::string> want =
        lines_of(testing_support::read_file(std::string(ZINTH_FIXTURES "/executable/facts/") + file + ".ar"));
    ASSERT_GE(want.size(), 2u) << file;
    std::vector<rapidjson::Document> docs = documents(ZINTH_FIXTURES "/executable", std::string("-lib ") + file);
    ASSERT_EQ(docs.size(), 1u) << file;
    std::vector<std::string> got;
    for (const rapidjson::Value& m : docs[0]["members"].GetArray()) {
      if (text_of(m["kind"]) != "object") continue;
      std::string name = m.HasMember("long_name") ? text_of(m["long_name"]) : text_of(m["Name"]);
      if (!name.empty() && name.back() == '/') name.pop_back();
      got.push_back(name);
      // Every object member holds its account, its offsets within the file.
      ASSERT_TRUE(m.HasMember("object")) << file << " " << name;
      EXPECT_EQ(m["object"]["file_header"]["offset"].GetUint64(), m["data_offset"].GetUint64());
    }
    EXPECT_EQ(got, want) << file;
  }
}

}  // namespace
