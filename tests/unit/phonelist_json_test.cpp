// The telephone list's JSON: a name with quotes and commas and a byte 0xFF
// stays in its entries' strings; a file with NUL or ESC is no list at all.
#include <gtest/gtest.h>

#include <string>

#include "records_json_support.h"

namespace {

using namespace testing_support;

const std::string kSeparator = ";--------------------\r\n";

TEST(PhoneListJson, AwkwardNamesKeepTheDocumentsShape) {
  const std::string list = "Anne \",\"x\":\"\xff SMITH, 0123 4567890\r\n" + kSeparator;
  const rapidjson::Document doc = json_of(list, "-g");
  EXPECT_EQ(members_of(doc),
            (std::vector<std::string>{"file", "size", "viewer", "format", "records", "go_file", "diagnostics"}));
  ASSERT_EQ(doc["records"].Size(), 1u);
  const rapidjson::Value& rec = doc["records"][0];
  EXPECT_EQ(text_of(rec["folded"]), "Anne \",\"x\":\"\xEF\xBF\xBD SMITH, 0123 4567890 ");
  // The name part ends at the first comma, the one inside the quotes.
  ASSERT_EQ(rec["entries"].Size(), 1u);
  EXPECT_EQ(text_of(rec["entries"][0]), "Anne \", 0123 4567890 ");
  EXPECT_EQ(rec["offset"].GetUint64() + rec["length"].GetUint64(), list.size() - kSeparator.size());

  const rapidjson::Document quoted = json_of("Anne \"x\":\"\xff SMITH, 0123 4567890\r\n" + kSeparator, "-g");
  const rapidjson::Value& entries = quoted["records"][0]["entries"];
  ASSERT_EQ(entries.Size(), 2u);
  EXPECT_EQ(text_of(entries[0]), "Anne \"x\":\"\xEF\xBF\xBD SMITH, 0123 4567890 ");
  EXPECT_EQ(text_of(entries[1]), "SMITH * Anne \"x, 0123 4567890 ");
}

TEST(PhoneListJson, NulOrEscMakesAFileNoList) {
  for (const char bad : {'\0', '\x1b'}) {
    const rapidjson::Document doc = json_of(std::string("Anne SMITH, 0123 4567890") + bad + "\r\n" + kSeparator, "-g");
    EXPECT_EQ(text_of(doc["viewer"]), "dump") << int(bad);
    EXPECT_EQ(doc["diagnostics"].Size(), 0u);
  }
}

}  // namespace
