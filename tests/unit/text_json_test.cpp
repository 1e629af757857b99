// The -a view's JSON: a run holding quotes and commas stays one string, and
// the bytes that end runs (NUL, ESC, 0xFF) never reach a text.
#include <gtest/gtest.h>

#include <string>

#include "records_json_support.h"

namespace {

using namespace testing_support;

TEST(TextJson, AwkwardRunsKeepTheDocumentsShape) {
  const std::string file = "abc" + kAwkward + "\\\\ back\\slash" + kAwkward;
  const rapidjson::Document doc = json_of(file, "-a");
  EXPECT_EQ(members_of(doc), (std::vector<std::string>{"file", "size", "viewer", "format", "alphanumeric",
                                                        "min_length", "runs", "strings", "characters", "skipped",
                                                        "diagnostics"}));
  ASSERT_EQ(doc["runs"].Size(), 2u);
  EXPECT_EQ(text_of(doc["runs"][0]["text"]), "abc\",\"x\":\"");
  EXPECT_EQ(doc["runs"][0]["offset"].GetUint64(), 0u);
  EXPECT_EQ(text_of(doc["runs"][1]["text"]), "\\\\ back\\slash\",\"x\":\"");
  EXPECT_EQ(doc["runs"][1]["offset"].GetUint64(), 13u);
  EXPECT_EQ(doc["strings"].GetUint64(), 2u);
  EXPECT_EQ(doc["skipped"].GetUint64(), 0u);
}

}  // namespace
