// The editor profile viewer in this process: the escapes of the brace
// texts, the verdict for a file without a name, the result that always lets
// the file go on, and blocks of the largest length.
#include "viewers/other/profile/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input.h"
#include "frame_run.h"
#include "viewers/other/profile/profile_parts.h"

namespace {

using testing_support::printed;

std::string u16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

TEST(Profile, EscapesOfTheBraceTexts) {
  const struct {
    uint8_t byte;
    const char* text;
  } cases[] = {
      {'A', "A"},    {' ', " "},      {'~', "~"},       {'\\', "\\"},  {'\r', "\\r"},    {'\n', "\\n"},
      {'\t', "\\t"}, {0x01, "\\0x1"}, {0xFF, "\\0xff"}, {0x00, "\\0"}, {0x7F, "\\0x7f"}, {0x1F, "\\0x1f"},
  };
  for (const auto& c : cases) {
    char dest[16] = "ab";
    const size_t len = profile_escape(c.byte, dest, 2);
    EXPECT_EQ(std::string(dest), std::string("ab") + c.text) << int{c.byte};
    EXPECT_EQ(len, 2 + std::string(c.text).size());
  }
}

struct Viewed {
  std::string out;
  int result = -1;
};

Viewed run_profile(const std::string& bytes, const char* name) {
  Viewed r;
  r.out = printed([&] {
    fuzz::InputFile file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    FileView* fv = file.view();
    fv->pszName = name;
    r.result = profile_view(fv);
  });
  return r;
}

TEST(Profile, AFileWithoutANameGetsTheLoadedFileWarning) {
  for (const char* name : {"", static_cast<const char*>(nullptr)}) {
    const Viewed r = run_profile("xyz", name);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, "WARNING: Loaded File does NOT appear to be a SYNEDIT profile!\r\n");
  }
}

// A profile with one set and one brace item, 30 bytes after the chain's end.
std::string small_profile() {
  const std::string set(
      "ABC\xff"
      "DEF\xff"
      "\0\0",
      10);
  std::string s = u16(static_cast<unsigned>(set.size())) + set + u16(0) + std::string(28, 'z');
  s += u16(1) + "{" + u16(1) + "}" + u16(7) + u16(0x20) + u16(0);
  return s;
}

TEST(Profile, TheResultIsZeroWhateverTheVerdict) {
  const Viewed good = run_profile(small_profile(), "p.prf");
  EXPECT_EQ(good.result, 0);
  EXPECT_NE(good.out.find("Begin l=1 [{] End l=1 [}] Type 7(val? 0x20)\r\n"), std::string::npos) << good.out;
  EXPECT_NE(good.out.find("File appears to be a SYNEDIT profile file."), std::string::npos);
  const Viewed bad = run_profile("\x01\x02\x03", "q.prf");
  EXPECT_EQ(bad.result, 0);
  EXPECT_EQ(bad.out, "WARNING: File [q.prf]\r\n\tdoes NOT appear to be a SYNEDIT profile!\r\n");
  // Through the dispatcher the file goes on to the hex dump.
  const std::string bytes = small_profile();
  const std::string dumped = printed([&] {
    gpWork->gbProfile = 1;
    fuzz::InputFile file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    dispatch_file(file.view());
  });
  EXPECT_NE(dumped.find("contents.\r\n\r\n0000:0000 0A 00 41 42 43 FF"), std::string::npos) << dumped;
}

TEST(Profile, BlocksOfTheLargestLengthAndOneLongItem) {
  // A set of one item of 65,532 letters, then items that wrap; then one
  // brace item whose Begin text is 65,535 bytes 0x01 (each escaped to 4
  // characters).
  std::string set = std::string(65532, 'k') + "\xff";
  set.resize(65535, '\0');
  std::string s = u16(65535) + set + u16(0) + std::string(28, '\0');
  s += u16(65535) + std::string(65535, '\x01') + u16(0) + u16(1) + u16(2) + u16(0);
  const Viewed r = run_profile(s, "big.prf");
  EXPECT_EQ(r.result, 0);
  EXPECT_NE(r.out.find("Lead word 1 has value of 65535 (0xffff). (Offset 0x10001 [65537])\r\n"), std::string::npos);
  EXPECT_NE(r.out.find(std::string(65532, 'k') + " \r\nProcessed set 1 with 1 items.\r\n"), std::string::npos);
  std::string escaped;
  for (int i = 0; i < 65535; ++i) escaped += "\\0x1";
  EXPECT_NE(r.out.find("Begin l=65535 [" + escaped + "] End l=0 [] Type 1(val? 0x2)\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("File appears to be a SYNEDIT profile file."), std::string::npos);
}

}  // namespace
