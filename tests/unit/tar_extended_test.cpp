// pax extended headers: record syntax and its errors, the keywords and their
// value parsers, and global records that last for the whole run.
#include <gtest/gtest.h>

#include "tar_test_support.h"

namespace {

using namespace tartest;

class TarExtendedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

Bytes member_with(const std::string& records, const std::string& name = "file") {
  return cat({pax_member(records), header(H(name, '0', 0)), zeros(2)});
}

// The line of the member and the messages around it, without the walk's own.
std::string member_text(const Result& r) {
  std::string all = lines(r.out);
  const size_t start = all.find('\n') + 1;
  const size_t end = all.find("Called __obstack_free");
  return all.substr(start, end - start);
}

TEST_F(TarExtendedTest, RecordsAndTheirErrors) {
  struct Case {
    std::string records;
    const char* text;
  } cases[] = {
      {"30 mtime=1700000000.123456789\n", "Block 3: -rw-rw-rw- root/staff        0 2023-11-14 22:13 file\n"},
      {"31 mtime=1700000000.123456789\nX",
       "ERROR: Malformed extended header: missing newline!\n"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      {"13 uid=70000\n",
       "ERROR: Extended header uid=70000 is out of range 0..32767"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      {"12 size=12x\n",
       "ERROR: Malformed extended header: invalid size=12x"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      {"17 mtime=-1.5x00\n",
       "ERROR: Malformed extended header: invalid mtime=-1.5x00"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      {pax({{"mtime", "-99999999999999999999999"}}),
       "ERROR: Extended header mtime=-99999999999999999999999 is out of range "
       "-9223372036854775808..9223372036854775807"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      {"14 mtime=-1.5\n", "Block 3: -rw-rw-rw- root/staff        0 1969-12-31 23:59 file\n"},
      {"13 unknown=1\n",
       "WARNING: Ignoring unknown extended header keyword 'unknown'\n"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      {"99 path=x\n",
       "ERROR: Extended header length 99 is out of range!\n"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      {"99999999999999999999999 path=x\n",
       "ERROR: Extended header length is out of allowed range!\n"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      {"x path=x\n",
       "ERROR: Malformed extended header: missing length\n"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      {"10path=abc\n",
       "ERROR: Malformed extended header: missing blank after length!\n"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      {"8 path\n\n",
       "ERROR: Malformed extended header: missing equal sign!\n"
       "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
      // A record before the bad one is applied; NUL padding ends quietly.
      {"11 uname=a\nbad",
       "ERROR: Malformed extended header: missing length\n"
       "Block 3: -rw-rw-rw- a/staff           0 2021-03-04 05:06 file\n"},
      {std::string("11 uname=b\n\0\0\0", 14), "Block 3: -rw-rw-rw- b/staff           0 2021-03-04 05:06 file\n"},
      {"16 linkpath=tgt\n", "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 file\n"},
  };
  for (const Case& c : cases) {
    Result r = run(member_with(c.records));
    EXPECT_EQ(member_text(r), c.text) << c.records;
  }
}

TEST_F(TarExtendedTest, PathAndSizeReplaceTheHeader) {
  const std::string name(150, 'p');
  Result r = run(cat({pax_member(pax({{"path", name + "/"}, {"size", "600"}})), header(H("short", '0', 600)),
                      data(std::string(600, 'd')), header(H("after", '0', 0)), zeros(2)}));
  const std::string out = lines(r.out);
  EXPECT_NE(out.find("Block 3: drw-rw-rw- root/staff      600 2021-03-04 05:06 " + name + "/\n"), std::string::npos);
  EXPECT_NE(out.find("Block 6: -rw-rw-rw- root/staff        0 2021-03-04 05:06 after\n"), std::string::npos);
  // The holder of the member's records is released before the next header.
  EXPECT_NE(out.find("/\nCalled __obstack_free with 1, and 0 ...\nBlock 6"), std::string::npos);
}

TEST_F(TarExtendedTest, GlobalRecordsLastForTheRun) {
  const Bytes global = pax_member(pax({{"uname", "ops"}, {"unknown", "quiet"}, {"uname", "first"}}), 'g');
  const Bytes plain = cat({header(H("a", '0', 0)), zeros(2)});
  // Within one global header the first occurrence of a keyword wins; unknown
  // keywords pass silently; a member's own records win over global ones.
  Result r = run_files(
      {cat({global, header(H("g1", '0', 0)), pax_member(pax({{"uname", "own"}})), header(H("g2", '0', 0)), zeros(2)}),
       plain});
  const std::string out = lines(r.out);
  EXPECT_EQ(out.find("WARNING"), std::string::npos);
  EXPECT_NE(out.find("Block 3: -rw-rw-rw- ops/staff"), std::string::npos);
  EXPECT_NE(out.find("Block 6: -rw-rw-rw- own/staff"), std::string::npos);
  // ... and in the next archive of the run too.
  EXPECT_NE(out.find("Block 1: -rw-rw-rw- ops/staff"), std::string::npos);
  // A new run starts without them.
  r = run(plain);
  EXPECT_NE(lines(r.out).find("Block 1: -rw-rw-rw- root/staff"), std::string::npos);
}

TEST_F(TarExtendedTest, GlobalValuesThatFailPrintForEveryMember) {
  // Applied from the last record back: the valid mtime wins over nothing, the
  // bad one prints, the second uname is overridden by the first; the bad
  // values print their messages again for every member.
  const Bytes global = pax_member(
      pax({{"uname", "a"}, {"uid", "70000"}, {"uname", "b"}, {"mtime", "bad"}, {"mtime", "1700000000"}}), 'g');
  Result r = run(cat({global, header(H("m1", '0', 0)), header(H("m2", '0', 0)), zeros(2)}));
  const char* each =
      "ERROR: Malformed extended header: invalid mtime=bad"
      "ERROR: Extended header uid=70000 is out of range 0..32767";
  EXPECT_NE(lines(r.out).find(std::string(each) + "Block 3: -rw-rw-rw- a/staff           0 2023-11-14 22:13 m1\n" +
                              each + "Block 4: -rw-rw-rw- a/staff           0 2023-11-14 22:13 m2\n"),
            std::string::npos)
      << lines(r.out);
  // Map records in a global header leave their counts to every member: with
  // room for two and one entry used, a member's own records fill the second
  // entry and the third is excess. A global record that is excess itself
  // prints for every member.
  const struct {
    Bytes global;
    const char* each;
  } maps[] = {
      {pax_member(pax({{"GNU.sparse.numbytes", "7"}, {"GNU.sparse.offset", "5"}, {"GNU.sparse.numblocks", "2"}}), 'g'),
       ""},
      {pax_member(pax({{"GNU.sparse.numblocks", "1"}, {"GNU.sparse.numbytes", "7"}}), 'g'),
       "ERROR: Malformed extended header: excess GNU.sparse.numbytes=7"},
  };
  for (const auto& c : maps) {
    r = run(cat({c.global, header(H("m1", '0', 0)),
                 pax_member(pax({{"GNU.sparse.numbytes", "3"}, {"GNU.sparse.numbytes", "4"}})), header(H("m2", '0', 0)),
                 zeros(2)}));
    const std::string want =
        std::string("Processing 8 TAR blocks ...\nCalled __obstack_free with 1, and 0 ...\n") + c.each +
        "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 m1\n" + c.each +
        "ERROR: Malformed extended header: excess GNU.sparse.numbytes=4"
        "Block 6: -rw-rw-rw- root/staff        0 2021-03-04 05:06 m2\n"
        "Called __obstack_free with 2, and 0 ...\n"
        "Block 7 is a BLOCK OF NULs!\nBlock 8 is a BLOCK OF NULs! END OF TAR!!\nEnd processing ...\n";
    EXPECT_EQ(lines(r.out), want);
  }
  // Many repeated records over many members list in a moment.
  std::string records;
  for (int i = 0; i < 20000; ++i) {
    std::string name = "u";
    name += std::to_string(i);
    records += pax({{"uname", name}});
  }
  Bytes big = pax_member(records, 'g');
  const Bytes member = header(H("f", '0', 0));
  for (int i = 0; i < 2000; ++i) big.insert(big.end(), member.begin(), member.end());
  big.resize(big.size() + 1024, 0);
  r = run(big);
  EXPECT_NE(lines(r.out).find("Block 2002: -rw-rw-rw- u0/staff"), std::string::npos);
}

}  // namespace
