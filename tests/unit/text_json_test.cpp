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
  EXPECT_EQ(members_of(doc), (std::vector<std::string>{"file", "size", "viewer", "format", "alphanumeric", "min_length",
                                                       "runs", "strings", "characters", "skipped", "diagnostics"}));
  ASSERT_EQ(doc["runs"].Size(), 2u);
  EXPECT_EQ(text_of(doc["runs"][0]["text"]), "abc\",\"x\":\"");
  EXPECT_EQ(doc["runs"][0]["offset"].GetUint64(), 0u);
  EXPECT_EQ(text_of(doc["runs"][1]["text"]), "\\\\ back\\slash\",\"x\":\"");
  EXPECT_EQ(doc["runs"][1]["offset"].GetUint64(), 13u);
  EXPECT_EQ(doc["strings"].GetUint64(), 2u);
  EXPECT_EQ(doc["skipped"].GetUint64(), 0u);
}

}  // namespace

namespace {

// GNU strings as an independent reader of the same runs: over a file without
// TAB (which strings counts as printable) and without runs of 1,000
// characters, `strings -a -n 5 -t d` lists exactly the runs of the -a view,
// each at the same decimal offset.
TEST(TextJson, TheRunsAndTheirOffsetsAreThoseOfGnuStrings) {
  std::string file;
  uint32_t x = 12345;
  for (int i = 0; i < 65536; ++i) {
    x = x * 1103515245u + 12345u;
    char c = static_cast<char>(x >> 24);
    if (c == '\t') c = '\0';
    file += c;
  }
  TempDir dir;
  write_file(dir.file("r.bin"), file);
  const RunResult r = run_zinth(dir.path(), "-json -a r.bin");
  const rapidjson::Document doc = parse_json(json_lines(r.out).at(0));
  std::string ours;
  for (const rapidjson::Value& run : doc["runs"].GetArray())
    ours += std::to_string(run["offset"].GetUint64()) + " " + text_of(run["text"]) + "\n";
  std::string theirs;
  for (const std::string& line : lines_of(command_output("strings -a -n 5 -t d '" + dir.file("r.bin") + "'"))) {
    const size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos) theirs += line.substr(start) + "\n";
  }
  ASSERT_FALSE(theirs.empty()) << "strings (binutils) is not installed";
  EXPECT_GT(doc["runs"].Size(), 20u);
  EXPECT_EQ(ours, theirs);
}

}  // namespace
