// The DVD project list's JSON: a path with quotes and commas stays one
// string, what it names here is given once the list is whole, and a text
// with a byte the list does not allow ends the account with its diagnostic.
#include <gtest/gtest.h>

#include <string>

#include "records_json_support.h"

namespace {

using namespace testing_support;

std::string u32(size_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string project(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string s = u32(0xBB00BB00u) + std::string(28, 'x') + u32(entries.size());
  for (const auto& [path, text] : entries) s += u32(path.size()) + path + u32(text.size()) + text;
  return s;
}

TEST(SonicJson, AwkwardPathsKeepTheDocumentsShape) {
  const std::string awkward = "\",\"x\":\"\\";
  const rapidjson::Document doc = json_of(project({{awkward, "Video"}, {"f.bin", "Itself"}}), "-sonic");
  EXPECT_EQ(members_of(doc), (std::vector<std::string>{"file", "size", "viewer", "format", "header", "entries",
                                                       "listed", "diagnostics"}));
  ASSERT_EQ(doc["entries"].Size(), 2u);
  EXPECT_EQ(text_of(doc["entries"][0]["path"]), awkward);
  EXPECT_TRUE(doc["entries"][0]["lookup"].IsNull());
  // The project file itself is found beside the run.
  const rapidjson::Value& found = doc["entries"][1]["lookup"];
  ASSERT_TRUE(found.IsObject());
  EXPECT_EQ(text_of(found["type"]), "file");
  EXPECT_EQ(found["size"].GetUint64(), doc["size"].GetUint64());
  EXPECT_TRUE(doc["listed"].GetBool());
}

TEST(SonicJson, ATextWithNulEscOrFfEndsTheListWithItsDiagnostic) {
  for (const char bad : {'\0', '\x1b', '\xff'}) {
    const std::string text = std::string("ab") + bad;
    const rapidjson::Document doc = json_of(project({{"Q:\\a.mpg", "Video"}, {"Q:\\b.mpg", text}}), "-sonic");
    ASSERT_EQ(doc["entries"].Size(), 1u) << int(bad);
    EXPECT_FALSE(doc["listed"].GetBool());
    ASSERT_GE(doc["diagnostics"].Size(), 1u);
    const rapidjson::Value& d = doc["diagnostics"][0];
    EXPECT_EQ(d["offset"].GetUint64(), 36u + 4 + 8 + 4 + 5 + 4 + 8 + 4);
    char want[80];
    std::snprintf(want, sizeof want, "ERROR: At offset %u gives non significant char %02x!",
                  36 + 4 + 8 + 4 + 5 + 4 + 8 + 4, static_cast<unsigned char>(bad));
    EXPECT_EQ(text_of(d["message"]), want);
  }
}

}  // namespace
