// The JSON form of a shell link: strings of the string data and text runs
// that hold a JSON delimiter sequence, NUL, ESC, a lone 0xFF byte or (in
// UTF-16) a lone surrogate stay one string each, the document keeps its
// shape, and the string's text comes back as the writer promises (NUL and ESC
// kept, the bad byte or unit as U+FFFD).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::json_lines;
using testing_support::parse_json;
using testing_support::TempDir;

constexpr uint32_t kHasName = 0x04;
constexpr uint32_t kIsUnicode = 0x80;
const std::string kTricky = std::string("\",\"x\":\"") + '\0' + "\x1b" + "\xff" + "end";

void put16(std::string& b, uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A link with only a description string (and an empty extra data), padded
// to more than the smallest link.
std::string link_with(uint32_t flags, const std::string& count_and_chars) {
  std::string b;
  put32(b, 0x4C);
  b += std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xc0\x00\x00\x00\x00\x00\x00\x46", 16);
  put32(b, flags);
  b += std::string(76 - b.size(), '\0');
  b += count_and_chars;
  put32(b, 0);  // the terminal block
  b += std::string(64, '\0');
  return b;
}

rapidjson::Document run_json(const std::string& bytes) {
  TempDir dir;
  testing_support::write_file(dir.file("a.lnk"), bytes);
  const auto r = testing_support::run_zinth(dir.path(), "-json -lnk a.lnk");
  const auto lines = json_lines(r.out);
  EXPECT_EQ(lines.size(), 1u) << r.out;
  return parse_json(lines.empty() ? "" : lines[0]);
}

// The members of the top object, in order.
std::string members(const rapidjson::Value& doc) {
  std::string names;
  for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) names += std::string(m->name.GetString()) + ",";
  return names;
}

constexpr const char* kShape =
    "file,size,viewer,format,header,text_runs,LinkTargetIDList,LinkInfo,StringData,ExtraData,diagnostics,";

TEST(LnkJson, AnsiStringWithDelimitersNulEscAndALoneFF) {
  std::string chars;
  put16(chars, static_cast<uint32_t>(kTricky.size()));
  const rapidjson::Document doc = run_json(link_with(kHasName, chars + kTricky));
  ASSERT_TRUE(doc.IsObject());
  EXPECT_EQ(members(doc), kShape);
  const rapidjson::Value& strings = doc["StringData"];
  ASSERT_EQ(strings.Size(), 1u);
  const rapidjson::Value& s = strings[0];
  EXPECT_STREQ(s["name"].GetString(), "NAME_STRING");
  EXPECT_EQ(s["offset"].GetUint(), 76u);
  EXPECT_FALSE(s["unicode"].GetBool());
  const std::string text(s["String"].GetString(), s["String"].GetStringLength());
  EXPECT_EQ(text, std::string("\",\"x\":\"") + '\0' + "\x1b" + "\xef\xbf\xbd" + "end");
  // The run of printable bytes is one string too.
  const rapidjson::Value& runs = doc["text_runs"]["ascii"];
  ASSERT_EQ(runs.Size(), 1u);
  EXPECT_STREQ(runs[0]["text"].GetString(), "\",\"x\":\"");
  EXPECT_EQ(runs[0]["offset"].GetUint(), 78u);
  EXPECT_EQ(doc["ExtraData"].Size(), 0u);
}

TEST(LnkJson, Utf16StringWithDelimitersNulEscAndALoneSurrogate) {
  std::string units;
  for (char c : std::string("\",\"x\":\"")) put16(units, static_cast<uint8_t>(c));
  for (uint32_t u : {0x0000u, 0x001Bu, 0xD800u, 0x0041u, 0xDC00u, 0x00FFu}) put16(units, u);
  std::string chars;
  put16(chars, static_cast<uint32_t>(units.size() / 2));
  const rapidjson::Document doc = run_json(link_with(kHasName | kIsUnicode, chars + units));
  ASSERT_TRUE(doc.IsObject());
  EXPECT_EQ(members(doc), kShape);
  const rapidjson::Value& s = doc["StringData"][0];
  EXPECT_TRUE(s["unicode"].GetBool());
  EXPECT_EQ(s["CountCharacters"].GetUint(), 13u);
  const std::string text(s["String"].GetString(), s["String"].GetStringLength());
  EXPECT_EQ(text, std::string("\",\"x\":\"") + '\0' + "\x1b" + "\xef\xbf\xbd" + "A" + "\xef\xbf\xbd" + "\xc3\xbf");
  const rapidjson::Value& runs = doc["text_runs"]["utf16"];
  ASSERT_EQ(runs.Size(), 1u);
  EXPECT_STREQ(runs[0]["text"].GetString(), "\",\"x\":\"");
  EXPECT_EQ(runs[0]["units"].GetUint(), 7u);
}

// A string whose count runs past the end of the file is cut there, and the
// document still closes.
TEST(LnkJson, AStringCutByTheEndOfTheFile) {
  std::string chars;
  put16(chars, 0xFFFF);
  std::string b = link_with(kHasName, chars + "abcdefgh");
  const rapidjson::Document doc = run_json(b);
  ASSERT_TRUE(doc.IsObject());
  const rapidjson::Value& s = doc["StringData"][0];
  EXPECT_EQ(s["CountCharacters"].GetUint(), 0xFFFFu);
  EXPECT_EQ(s["String"].GetStringLength(), b.size() - 78);
  EXPECT_EQ(doc["ExtraData"].Size(), 0u);
}

}  // namespace
