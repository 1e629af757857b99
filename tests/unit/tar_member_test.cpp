// The member line: type letters, owner columns, sizes and tails, and the
// columns that grow for the rest of the run.
#include <gtest/gtest.h>

#include "tar_test_support.h"

namespace {

using namespace tartest;

class TarMemberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

// The line of a one-member archive, after "Block 1: ".
std::string line_of(const Bytes& member) {
  Result r = run(cat({member, zeros(2)}));
  const std::string all = lines(r.out);
  const size_t at = all.find("Block 1: ");
  return at == std::string::npos ? all : all.substr(at + 9, all.find('\n', at) - at - 8);
}

TEST_F(TarMemberTest, LettersOwnersAndTails) {
  Header empty_owner = H("num", '0', 0);
  empty_owner.uname = "";
  Header twenty = H("wide", '0', 1000);
  twenty.uname = std::string(20, 'u');
  struct Case {
    Bytes member;
    const char* line;
  } cases[] = {
      {header(H("f", '0', 0)), "-rw-rw-rw- root/staff        0 2021-03-04 05:06 f\n"},
      {header(H("dir/", '0', 0)), "drw-rw-rw- root/staff        0 2021-03-04 05:06 dir/\n"},
      {header(empty_owner, [](Bytes& b) { put(b, 108, std::string("0001750 \0", 8)); }),
       "-rw-rw-rw- 1000/staff        0 2021-03-04 05:06 num\n"},
      {header(H("n", 'N', 0)), "?rw-rw-rw- root/staff        0 2021-03-04 05:06 n unknown file type N\n"},
      {header(H("m", 'M', 0),
              [](Bytes& b) {
                put(b, 257, std::string("ustar  \0", 8));
                put(b, 369, octal(04000000, 12));
              }),
       "Mrw-rw-rw- root/staff        0 2021-03-04 05:06 m--Continued at byte 1048576--\n"},
      {header(H("label", 'V', 0)), "Vrw-rw-rw- root/staff        0 2021-03-04 05:06 label--Volume Header--\n"},
      {header(H("c", '3', 0)), "crw-rw-rw- root/staff      0,0 2021-03-04 05:06 c\n"},
      {header(H("s", '2', 0), [](Bytes& b) { put(b, 157, "target"); }),
       "lrw-rw-rw- root/staff        0 2021-03-04 05:06 s -> target\n"},
      // V7: numbers from the uid and gid fields, whatever the names say.
      {header(H("v7", '0', 0), [](Bytes& b) { std::memset(b.data() + 257, 0, 8); }),
       "-rw-rw-rw- 0/50              0 2021-03-04 05:06 v7\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(line_of(c.member), c.line);
  // One 20-character owner widens the column for the rest of the run.
  Result r = run_files({cat({header(twenty), data(std::string(1000, 'w')), zeros(2)}),
                        cat({header(H("after", '0', 1000)), data(std::string(1000, 'a')), zeros(2)})});
  EXPECT_NE(lines(r.out).find("-rw-rw-rw- " + std::string(20, 'u') + "/staff 1000 2021-03-04 05:06 wide\n"),
            std::string::npos);
  EXPECT_NE(lines(r.out).find("-rw-rw-rw- root/staff                 1000 2021-03-04 05:06 after\n"), std::string::npos)
      << lines(r.out);
}

TEST_F(TarMemberTest, ArchiveWithoutEndBlocks) {
  // The probe wants the end blocks; the walk alone ends at the end of file.
  Result r = walk(cat({header(H("a", '0', 3)), data("abc")}));
  EXPECT_EQ(unix_lines(r.out),
            "Processing 2 TAR blocks ...\n"
            "Block 1: -rw-rw-rw- root/staff        3 2021-03-04 05:06 a\n"
            "Done block 1 ...\nDone block 2 ...\nEnd processing ...\n");
  EXPECT_EQ(r.taken, 1);
}

}  // namespace
