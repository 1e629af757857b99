// The editor profile's JSON: the Begin and End texts of a brace item, whatever
// their bytes, stay strings of the item.
#include <gtest/gtest.h>

#include <string>

#include "records_json_support.h"

namespace {

using namespace testing_support;

std::string le16(size_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// One lead block with the set "AB", the chain's end, and one brace item 30
// bytes after it.
std::string profile(const std::string& begin, const std::string& end) {
  std::string p = le16(6) + std::string(
                                "AB\xff"
                                "Cxx",
                                6);
  p += le16(0);                // the chain ends at 8; the brace area is at 38
  p += std::string(28, '\0');  // zero words up to it
  p += le16(begin.size()) + begin + le16(end.size()) + end + le16(7) + le16(0x1234);
  p += le16(0);
  return p;
}

TEST(ProfileJson, AwkwardBraceTextsKeepTheDocumentsShape) {
  const rapidjson::Document doc = json_of(profile(kAwkward, kAwkward + "!"), "-prof");
  EXPECT_EQ(members_of(doc), (std::vector<std::string>{"file", "size", "viewer", "format", "lead_blocks", "chain_end",
                                                       "brace_area", "brace_items", "diagnostics"}));
  EXPECT_EQ(text_of(doc["format"]), "profile");
  EXPECT_EQ(doc["brace_area"].GetUint64(), 38u);
  ASSERT_EQ(doc["brace_items"].Size(), 1u);
  const rapidjson::Value& item = doc["brace_items"][0];
  EXPECT_EQ(text_of(item["Begin"]), kAwkwardBack);
  EXPECT_EQ(text_of(item["End"]), kAwkwardBack + "!");
  EXPECT_EQ(item["Type"].GetUint(), 7u);
  EXPECT_EQ(item["value"].GetUint(), 0x1234u);
  EXPECT_EQ(text_of(doc["lead_blocks"][0]["items"][0]["text"]), "AB");
}

TEST(ProfileJson, AFileThatIsNoProfileIsLeftToTheDumpWithItsVerdict) {
  const rapidjson::Document doc = json_of(le16(4) + "abcd" + le16(0), "-prof");
  EXPECT_EQ(text_of(doc["viewer"]), "dump");
  ASSERT_EQ(doc["diagnostics"].Size(), 1u);
  EXPECT_EQ(text_of(doc["diagnostics"][0]["message"]),
            "WARNING: File [f.bin] does NOT appear to be a SYNEDIT profile!");
}

}  // namespace
