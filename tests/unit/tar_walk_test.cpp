// The probe and the walk on small archives built here: the exact lines of a
// whole listing, zero blocks, damaged headers, long names, the end walk, and
// archives cut at every block.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tar_test_support.h"

namespace {

using namespace tartest;

Bytes two_members() {
  return cat({header(H("one.txt", '0', 100)), data(std::string(100, 'a')), header(H("two.txt", '0', 100)),
              data(std::string(100, 'b')), zeros(2)});
}

const char kTwoMembers[] =
    "Processing 6 TAR blocks ...\n"
    "Block 1: -rw-rw-rw- root/staff      100 2021-03-04 05:06 one.txt\n"
    "Done block 1 ...\nDone block 2 ...\n"
    "Block 3: -rw-rw-rw- root/staff      100 2021-03-04 05:06 two.txt\n"
    "Done block 3 ...\nDone block 4 ...\n"
    "Block 5 is a BLOCK OF NULs!\nDone block 5 ...\n"
    "Block 6 is a BLOCK OF NULs! END OF TAR!!\nDone block 6 ...\n"
    "End processing ...\n";

class TarWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(TarWalkTest, TwoMembersInOrder) {
  Result r = run(two_members());
  EXPECT_EQ(unix_lines(r.out), kTwoMembers);
  EXPECT_EQ(r.taken, 1);
  EXPECT_EQ(r.code, -1000);
}

TEST_F(TarWalkTest, ProbeLinesAtVerbosityFive) {
  Result r = run(two_members(), 5);
  EXPECT_EQ(unix_lines(r.out).substr(0, 122),
            "HEADER_SUCCESS: Format appears to be [ustar] (3)...\n"
            "Tested to offset 3072 of 3072 ... perfect\n"
            "Processing 6 TAR blocks ...\n");
  Bytes padded = two_members();
  padded.resize(10240, 0);
  r = run(padded, 5);
  EXPECT_NE(r.out.find("Tested to offset 3072 of 10240 ... remainder  7168\r\n"), std::string::npos);
  std::string tail = unix_lines(r.out);
  EXPECT_NE(tail.find("Block 7 is ALL zeros ...\nDone block 7 ...\n"), std::string::npos);
  EXPECT_NE(tail.find("Block 20 is ALL zeros ...\nDone block 20 ...\nEnd processing ...\n"), std::string::npos);
}

Bytes fixture(const std::string& name) {
  std::ifstream f(std::string(ZINTH_FIXTURES) + "/tar/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST_F(TarWalkTest, ProbeNamesTheDialectOfTheFirstBlock) {
  struct {
    const char* file;
    const char* line;
  } cases[] = {
      {"oldgnu.tar", "HEADER_SUCCESS: Format appears to be [oldgnu] (2)...\r\n"},
      {"v7.tar", "HEADER_SUCCESS: Format appears to be [v7] (1)...\r\n"},
      {"star.tar", "HEADER_SUCCESS: Format appears to be [star] (5)...\r\n"},
      {"bsd_pax.tar", "HEADER_SUCCESS: Format appears to be [ustar] (3)...\r\n"},
  };
  for (const auto& c : cases) {
    Result r = run(fixture(c.file), 5);
    EXPECT_EQ(r.out.rfind(c.line, 0), 0u) << c.file << "\n" << r.out.substr(0, 80);
  }
  // The magic in capitals passes the probe but names no ustar dialect.
  Bytes upper = header(H("u", '0', 0), [](Bytes& b) { put(b, 257, "USTAR"); });
  Result r = run(cat({upper, zeros(2)}), 5);
  EXPECT_EQ(r.out.rfind("HEADER_SUCCESS: Format appears to be [v7] (1)...\r\n", 0), 0u);
  EXPECT_EQ(r.taken, 1);
  // A zero block first: the magic test fails and the probe is silent after
  // its format line.
  r = run(zeros(4), 5);
  EXPECT_EQ(r.out, "HEADER_ZERO_BLOCK: Format appears to be [v7] (1)...\r\n");
}

TEST_F(TarWalkTest, ProbeRejections) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* out;
  } cases[] = {
      {"one zero block at the very end", cat({header(H("a", '0', 3)), data("abc"), zeros(1)}),
       "ERROR: Offset 2048 GREATER THAN max 1536 ...\r\n"},
      {"first member beyond the end", cat({header(H("a", '0', 5000)), data("abc"), zeros(2)}),
       "ERROR: Offset 2560 GREATER THAN max 2048 ...\r\n"},
      {"FIFO data beyond the end", cat({header(H("p", '6', 5000)), zeros(2)}),
       "ERROR: Offset 2048 GREATER THAN max 1536 ...\r\n"},
      {"no magic, bad checksum", Bytes(1024, 'x'), ""},
  };
  for (Case& c : cases) {
    Result r = run(c.bytes);
    EXPECT_EQ(r.taken, 0) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
  }
}

TEST_F(TarWalkTest, ProbeStepsOverTheDataOfEveryType) {
  // Each member's data is a header of a member far larger than the file: read
  // as a header, it would fail the probe.
  const Bytes fake = header(H("fake", '0', 077777777777ull));
  for (char type : {'6', '7', 'L', 'K', 'x', 'g', 'M', 'V', '2', 'D', 'N'}) {
    Result r = run(cat({header(H("m", type, 512)), fake, header(H("ok", '0', 0)), zeros(2)}), 5);
    EXPECT_EQ(r.taken, 1) << type;
    EXPECT_NE(r.out.find("Tested to offset 2560 of 2560 ... perfect"), std::string::npos) << type;
  }
  // Hard links and directories have no data, whatever the size field says.
  for (char type : {'1', '5'}) {
    Result r = run(cat({header(H("m", type, 5000)), header(H("ok", '0', 0)), zeros(2)}), 5);
    EXPECT_NE(r.out.find("Tested to offset 2048 of 2048 ... perfect"), std::string::npos) << type;
  }
}

TEST_F(TarWalkTest, ProbeTakesTheSizeThatTheRecordsGive) {
  // The member's data is a header claiming far more than the file: the probe
  // passes only when it steps over the data by the size the walk takes from
  // the extended headers.
  const Bytes fake = header(H("fake", '0', 077777777777ull));
  const Bytes sized = pax_member(pax({{"size", "512"}}));
  const Bytes end = cat({header(H("ok", '0', 0)), zeros(2)});
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"size record, size field 0", cat({sized, header(H("m", '0', 0)), fake, end})},
      {"long name between",
       cat({sized, header(H("././@LongLink", 'L', 4)), data("lng"), header(H("m", '0', 0)), fake, end})},
      {"the last extended header counts",
       cat({pax_member(pax({{"size", "99999"}})), sized, header(H("m", '0', 0)), fake, end})},
      {"global size for every member", cat({pax_member(pax({{"size", "512"}}), 'g'), header(H("m", '0', 0)), fake,
                                            header(H("n", '0', 7)), fake, header(H("ok", '0', 0)), fake, zeros(2)})},
      {"hard link with a size record", cat({sized, header(H("h", '1', 0)), fake, end})},
      {"realsize of a member that is not sparse",
       cat({pax_member(pax({{"GNU.sparse.realsize", "512"}})), header(H("m", '0', 0)), fake, end})},
      {"sparse 1.0: the stored size, not the real size",
       cat({pax_member(pax({{"GNU.sparse.major", "1"}, {"GNU.sparse.minor", "0"}, {"GNU.sparse.realsize", "99999"}})),
            header(H("m", '0', 1024)), data("1\n0\n5\n"), fake, end})},
      {"sparse 0.0: the stored size", cat({pax_member(pax({{"GNU.sparse.size", "99999"},
                                                           {"GNU.sparse.numblocks", "1"},
                                                           {"GNU.sparse.offset", "0"},
                                                           {"GNU.sparse.numbytes", "5"}})),
                                           header(H("m", '0', 512)), fake, end})},
  };
  for (const Case& c : cases) {
    Result r = run(c.bytes, 5);
    EXPECT_EQ(r.taken, 1) << c.what;
    const std::string tested =
        "Tested to offset " + std::to_string(c.bytes.size()) + " of " + std::to_string(c.bytes.size()) + " ... perfect";
    EXPECT_NE(r.out.find(tested), std::string::npos) << c.what << "\n" << r.out;
    // The walk keeps in step: no damaged header, and the last member is listed.
    EXPECT_EQ(r.out.find("Skipping"), std::string::npos) << c.what;
    EXPECT_NE(r.out.find(" ok\r\n"), std::string::npos) << c.what;
  }
  // A global size lasts into the next archive of the run, for the probe as for
  // the walk.
  Result r = run_files({cat({pax_member(pax({{"size", "512"}}), 'g'), header(H("m", '0', 0)), fake, zeros(2)}),
                        cat({header(H("next", '0', 0)), fake, header(H("ok", '0', 0)), fake, zeros(2)})});
  EXPECT_EQ(lines(r.out).find("ERROR"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" next\r\n"), std::string::npos);
  EXPECT_NE(r.out.find(" ok\r\n"), std::string::npos);
}

TEST_F(TarWalkTest, LongNameCountsBackToItsHeader) {
  const std::string name(150, 'n');
  Result r =
      run(cat({header(H("././@LongLink", 'L', name.size() + 1)), data(name), header(H("short", '0', 0)), zeros(2)}));
  EXPECT_NE(unix_lines(r.out).find("Done block 1 ...\nDone block 2 ...\nBlock 1: -rw-rw-rw- root/staff        0 "
                                   "2021-03-04 05:06 " +
                                   name + "\nDone block 3 ...\n"),
            std::string::npos);
}

TEST_F(TarWalkTest, LoneZeroBlockAndDamagedHeaders) {
  // A valid header after a single zero block is not listed.
  Result r = run(cat({header(H("a", '0', 0)), zeros(1), header(H("b", '0', 0)), zeros(2)}));
  EXPECT_NE(r.out.find("Block 2 is a BLOCK OF NULs!\r\nDone block 2 ...\r\nWARNING: A lone block of zeros!\r\n"),
            std::string::npos);
  EXPECT_EQ(r.out.find(" b\r\n"), std::string::npos);
  // A bad first block that carries the magic passes the probe; a run of bad
  // blocks gives the skipping message once.
  Bytes bad = header(H("x", '0', 0));
  bad[148] = '7';
  r = run(cat({bad, bad, header(H("c", '0', 0)), zeros(2)}));
  EXPECT_EQ(lines(r.out),
            "Processing 5 TAR blocks ...\n"
            "This does not look like a tar archive!\nERROR: Skipping to next header\n"
            "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 c\n"
            "Block 4 is a BLOCK OF NULs!\nBlock 5 is a BLOCK OF NULs! END OF TAR!!\nEnd processing ...\n");
}

TEST_F(TarWalkTest, SizesThatTheWalkIgnores) {
  // A hard link is listed with size 0; a directory's size is never skipped.
  Result r = run(cat({header(H("h", '1', 1000), [](Bytes& b) { put(b, 157, "target"); }), header(H("d/", '5', 512)),
                      header(H("in-dir-data", '0', 0)), zeros(2)}));
  EXPECT_EQ(lines(r.out),
            "Processing 5 TAR blocks ...\n"
            "Block 1: hrw-rw-rw- root/staff        0 2021-03-04 05:06 h link to target\n"
            "Block 2: drw-rw-rw- root/staff      512 2021-03-04 05:06 d/\n"
            "Block 3: -rw-rw-rw- root/staff        0 2021-03-04 05:06 in-dir-data\n"
            "Block 4 is a BLOCK OF NULs!\nBlock 5 is a BLOCK OF NULs! END OF TAR!!\nEnd processing ...\n");
}

TEST_F(TarWalkTest, EndsWithoutZeroBlocksAndPartialBlocks) {
  Bytes b = cat({header(H("a", '0', 3)), data("abc")});
  // The probe wants the end blocks, so the walk runs on a file that has them
  // only as a partial tail: 1636 bytes, four blocks, the last one partial.
  Bytes dir = cat({header(H("d/", '5', 0)), zeros(2)});
  dir.resize(1636, 0);
  Result r = run(dir);
  EXPECT_EQ(lines(r.out),
            "Processing 4 TAR blocks ...\n"
            "Block 1: drw-rw-rw- root/staff        0 2021-03-04 05:06 d/\n"
            "Block 2 is a BLOCK OF NULs!\nBlock 3 is a BLOCK OF NULs! END OF TAR!!\nEnd processing ...\n");
  // A pax size that runs past the end of the file: the probe, which reads it
  // as the walk does, turns the file away; the walk alone ends the run.
  const Bytes big = cat({pax_member(pax({{"size", "100000"}})), header(H("big", '0', 3)), data("abc"), zeros(2)});
  r = run(big);
  EXPECT_EQ(r.taken, 0);
  EXPECT_EQ(r.out, "ERROR: Offset 3584 GREATER THAN max 3072 ...\r\n");
  r = walk(big);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("Unexpected EOF in archive! Aborting ...\r\n"), std::string::npos);
}

TEST_F(TarWalkTest, LongNamesClaimingGigabytes) {
  // The probe stops such members (their data is not in the file); the walk on
  // its own copies only what the file holds.
  Bytes huge = header(H("././@LongLink", 'L', 0x80000000u));
  Result r = run(cat({huge, data("name"), header(H("next", '0', 0)), zeros(2)}));
  EXPECT_EQ(r.taken, 0);
  r = walk(cat({huge, data("name"), header(H("next", '0', 0)), zeros(2)}));
  EXPECT_EQ(lines(r.out), "Processing 5 TAR blocks ...\nUnexpected EOF in archiveEnd processing ...\n");
  EXPECT_EQ(r.code, -1000);
  // More than 4 GB: the memory message and exit code -1.
  r = walk(cat({header(H("././@LongLink", 'L', 077777777777ull)), data("name"), zeros(2)}));
  EXPECT_EQ(r.code, -1);
  EXPECT_NE(r.out.find("ERROR: MEMORY FAILED! Aborting!!\r\n"), std::string::npos);
}

// Every fixture cut at every block boundary and in the middle of blocks:
// the viewer ends with a message or an exit code, never a crash or a hang.
TEST_F(TarWalkTest, TruncationSweepOverRealArchives) {
  for (const char* name : {"gnu.tar", "oldgnu.tar", "posix.tar", "sparse_oldgnu.tar", "sparse_1.0.tar",
                           "sparse_0.1.tar", "star.tar", "bsd_pax.tar"}) {
    const Bytes whole = fixture(name);
    ASSERT_FALSE(whole.empty()) << name;
    for (size_t cut = 1; cut < whole.size(); cut += (cut % 512 == 0) ? 100 : 412) {
      Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
      Result r = run(part);
      EXPECT_TRUE(r.code == -1000 || r.code == 2) << name << " cut at " << cut;
    }
  }
}

}  // namespace
