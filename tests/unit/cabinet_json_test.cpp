// The JSON form of the cabinet lister: names from the file that hold quotes,
// control bytes and bytes that are not UTF-8 stay texts of their own and
// never change the document's shape.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace {

std::string le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(uint32_t v) { return le16(static_cast<uint16_t>(v)) + le16(static_cast<uint16_t>(v >> 16)); }

// A cabinet of the published layout: one folder without data, files of no
// bytes with the given names, and the names of a next cabinet and its disk.
std::string cabinet_of(const std::vector<std::string>& names, const std::string& next, const std::string& disk) {
  const std::string links = next + '\0' + disk + '\0';
  const uint32_t files_at = 36 + static_cast<uint32_t>(links.size()) + 8;
  std::string files;
  for (const std::string& name : names)
    files += le32(0) + le32(0) + le16(0) + le16(0x5221) + le16(0x4000) + le16(0x20) + name + '\0';
  const auto size = static_cast<uint32_t>(files_at + files.size());
  std::string cab = "MSCF" + le32(0) + le32(size) + le32(0) + le32(files_at) + le32(0);
  cab += std::string{3, 1} + le16(1) + le16(static_cast<uint16_t>(names.size())) + le16(0x0002) + le16(7) + le16(0);
  cab += links;
  cab += le32(size) + le16(0) + le16(0);  // the folder: its (empty) data at the end
  return cab + files;
}

TEST(CabinetJson, NamesFromTheFileNeverChangeTheDocumentsShape) {
  testing_support::TempDir dir;
  // A NUL ends a name of the layout: it can only end one, never sit inside.
  const std::vector<std::string> names = {"\",\"x\":\"", "esc\x1b[0m", "lone\xff.txt", "", "plain.txt"};
  testing_support::write_file(dir.file("names.cab"), cabinet_of(names, "x\",\"y", "D\x1b\xff"));
  const testing_support::RunResult r = testing_support::run_zinth(dir.path(), "-json -cab names.cab");
  EXPECT_EQ(r.code, 0);
  const std::vector<std::string> lines = testing_support::json_lines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_NE(lines[0].find("esc\\u001B[0m"), std::string::npos) << lines[0];
  const rapidjson::Document doc = testing_support::parse_json(lines[0]);
  ASSERT_TRUE(doc.IsObject());
  std::vector<std::string> keys;
  for (const auto& m : doc.GetObject()) keys.emplace_back(m.name.GetString());
  EXPECT_EQ(keys, (std::vector<std::string>{"file", "size", "viewer", "format", "header", "folders", "files", "set",
                                            "diagnostics"}));
  EXPECT_STREQ(doc["format"].GetString(), "cab");
  const auto& files = doc["files"];
  ASSERT_TRUE(files.IsArray());
  const std::vector<std::string> want = {"\",\"x\":\"", "esc\x1b[0m", "lone\xEF\xBF\xBD.txt", "", "plain.txt"};
  ASSERT_EQ(files.Size(), want.size());
  for (rapidjson::SizeType i = 0; i < files.Size(); ++i) {
    ASSERT_TRUE(files[i].IsObject());
    EXPECT_EQ(files[i].MemberCount(), 8u) << i;
    const auto& name = files[i]["szName"];
    EXPECT_EQ(std::string(name.GetString(), name.GetStringLength()), want[i]) << i;
  }
  EXPECT_STREQ(doc["header"]["szCabinetNext"].GetString(), "x\",\"y");
  EXPECT_STREQ(doc["header"]["szDiskNext"].GetString(), "D\x1b\xEF\xBF\xBD");
  // The trace looks for the next cabinet by its name; the message holds it.
  const auto& diagnostics = doc["diagnostics"];
  ASSERT_TRUE(diagnostics.IsArray());
  ASSERT_EQ(diagnostics.Size(), 1u);
  EXPECT_STREQ(diagnostics[0]["message"].GetString(), "ERROR: Unable to open [x\",\"y]!");
}

}  // namespace
