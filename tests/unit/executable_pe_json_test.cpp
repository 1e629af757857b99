// The JSON form of PE images: names from the file that hold a quote-comma
// run, NUL, ESC, a lone 0xFF byte or a lone UTF-16 surrogate stay texts of
// their own members, so the document keeps the shape of the same image with
// plain names; and the walks' warnings arrive as diagnostics where they lie.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::text_of;

using testing_support::json_lines;
using testing_support::parse_json;
using testing_support::read_file;
using testing_support::shape_of;
using testing_support::TempDir;
using testing_support::write_file;

// Every occurrence of `from` replaced by `to` (of the same length).
std::string patched(std::string bytes, const std::string& from, const std::string& to) {
  EXPECT_EQ(from.size(), to.size());
  size_t n = 0;
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1), ++n)
    bytes.replace(at, to.size(), to);
  EXPECT_GT(n, 0u) << "not in the fixture: " << from;
  return bytes;
}

std::string utf16_units(const std::vector<uint16_t>& units) {
  std::string s;
  for (uint16_t u : units) {
    s.push_back(static_cast<char>(u & 0xFF));
    s.push_back(static_cast<char>(u >> 8));
  }
  return s;
}

std::string utf16(const std::string& ascii) {
  std::vector<uint16_t> units(ascii.begin(), ascii.end());
  return utf16_units(units);
}

// The document of one image, run with every option letter.
std::string document(const std::string& dir, const std::string& name) {
  testing_support::RunResult r = testing_support::run_zinth(dir, "-json -exe:A " + name);
  EXPECT_EQ(r.code, 0);
  std::vector<std::string> lines = json_lines(r.out);
  EXPECT_EQ(lines.size(), 1u) << r.out;
  return lines.empty() ? std::string() : lines[0];
}

const std::string kBreakout = "\",\"x\":\"";  // ","x":"

TEST(PeJsonEscaping, ExportAndResourceNamesKeepTheDocumentsShape) {
  const std::string dir = ZINTH_FIXTURES "/executable";
  const std::string plain = read_file(dir + "/res32.dll");
  std::string hostile = plain;
  // The DLL's name and an exported name: a breakout, ESC and a lone 0xFF;
  // in the second a NUL then ends the name.
  hostile = patched(hostile, std::string("res32.dll\0", 10), kBreakout + "\x1b\xff" + std::string(1, '\0'));
  hostile = patched(hostile, std::string("tiny_count\0", 11), kBreakout + "\x1b\xff" + std::string("\0X", 2));
  // A resource name and a string of a string table (UTF-16, counted): a
  // breakout, NUL and ESC inside, a lone surrogate and U+00FF.
  hostile = patched(hostile, utf16("ZINTHDATA"), utf16(kBreakout) + utf16_units({0x0000, 0x001B}));
  hostile =
      patched(hostile, utf16("First string"), utf16(kBreakout) + utf16_units({0x0000, 0x001B, 0xD800, 0x00FF, 'z'}));
  TempDir tmp;
  write_file(tmp.file("hostile.dll"), hostile);

  rapidjson::Document want = parse_json(document(dir, "res32.dll"));
  rapidjson::Document got = parse_json(document(tmp.path(), "hostile.dll"));
  ASSERT_TRUE(got.IsObject());
  got["file"].SetString("res32.dll");
  EXPECT_EQ(shape_of(got), shape_of(want));

  const std::string mangled = kBreakout + "\x1b\xEF\xBF\xBD";  // 0xFF becomes U+FFFD
  EXPECT_EQ(text_of(got["exports"]["name"]), mangled);
  std::set<std::string> names;
  for (const rapidjson::Value& e : got["exports"]["entries"].GetArray())
    for (const rapidjson::Value& n : e["names"].GetArray()) names.insert(text_of(n));
  EXPECT_TRUE(names.count(mangled)) << "the name ends at its NUL";
  EXPECT_EQ(text_of(got["resources"]["root"]["entries"][0]["NameString"]), kBreakout + std::string("\0\x1b", 2));
  EXPECT_EQ(text_of(got["strings"][0]["text"]), kBreakout + std::string("\0\x1b", 2) + "\xEF\xBF\xBD\xC3\xBFz");
}

TEST(PeJsonEscaping, ImportedNamesKeepTheDocumentsShape) {
  const std::string dir = ZINTH_FIXTURES "/executable";
  std::string hostile = read_file(dir + "/hello32.exe");
  hostile = patched(hostile, std::string("USER32.dll\0", 11), kBreakout + "\x1b\xff" + std::string("\0X", 2));
  hostile = patched(hostile, std::string("MessageBoxA\0", 12), kBreakout + "\x1b\xff" + std::string("\0XY", 3));
  TempDir tmp;
  write_file(tmp.file("hostile.exe"), hostile);

  rapidjson::Document want = parse_json(document(dir, "hello32.exe"));
  rapidjson::Document got = parse_json(document(tmp.path(), "hostile.exe"));
  ASSERT_TRUE(got.IsObject());
  got["file"].SetString("hello32.exe");
  EXPECT_EQ(shape_of(got), shape_of(want));
  const rapidjson::Value& user32 = got["imports"][4];
  EXPECT_EQ(text_of(user32["name"]), kBreakout + "\x1b\xEF\xBF\xBD");
  EXPECT_EQ(text_of(user32["entries"][0]["Name"]), kBreakout + "\x1b\xEF\xBF\xBD");
}

// A damaged image still gives one whole document: what was read before the
// damage, and each warning of the walk where it lies.
TEST(PeJsonDiagnostics, DamagedImagesGiveWholeDocuments) {
  struct Case {
    const char* file;
    const char* member;  // read before the damage
    const char* message;
    uint64_t offset;
  };
  const Case cases[] = {
      {"optional_cut.exe", "file_header", "WARNING: Optional header runs past the end of the file!", 152},
      {"res_cycle.dll", "resources", "WARNING: Resource directory 00000000 was walked before; not followed again!",
       3072},
      {"res_detail.dll", "dialogs", "WARNING: Dialog template runs past the end of its data!", 6528},
      {"debugdir_cut.exe", "debug_directory", "WARNING: Debug directory cut at the end of the file: 36 of 1000 fit",
       1536},
  };
  for (const Case& c : cases) {
    rapidjson::Document d = parse_json(document(ZINTH_FIXTURES "/executable", c.file));
    ASSERT_TRUE(d.IsObject()) << c.file;
    EXPECT_STREQ(d["format"].GetString(), "pe") << c.file;
    EXPECT_TRUE(d.HasMember(c.member)) << c.file;
    bool found = false;
    for (const rapidjson::Value& g : d["diagnostics"].GetArray())
      found |= text_of(g["message"]) == c.message && g["offset"].IsUint64() && g["offset"].GetUint64() == c.offset;
    EXPECT_TRUE(found) << c.file;
  }
}

}  // namespace
