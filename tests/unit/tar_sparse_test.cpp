// Sparse members of every dialect: old GNU maps with extension blocks that grow
// as entries arrive and are checked against the real size, star maps, the pax
// 0.0, 0.1 and 1.0 forms, and the skip of the stored data.
#include <gtest/gtest.h>

#include "tar_test_support.h"
#include "viewers/tar/tar_number.h"

namespace {

using namespace tartest;

const std::string kGnu("ustar  \0", 8);

std::string entry(uint64_t offset, uint64_t length) { return octal(offset, 12) + octal(length, 12); }

// An old GNU sparse header with `entries` in its map, the real size, and the
// isextended byte.
Bytes gnu_sparse(const std::string& name, uint64_t stored, const std::string& entries, uint64_t real, bool extended) {
  Header h = H(name, 'S', stored);
  h.magic = kGnu;
  return header(h, [&](Bytes& b) {
    put(b, 386, entries);
    if (real) put(b, 483, octal(real, 12));
    b[482] = extended ? 1 : 0;
  });
}

Bytes extension(const std::string& entries, bool more) {
  Bytes b(512, 0);
  put(b, 0, entries);
  b[504] = more ? 1 : 0;
  return b;
}

class TarSparseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(TarSparseTest, OldGnuMapsGrowAndAreCheckedAgainstTheRealSize) {
  struct Case {
    const char* what;
    Bytes member;
    const char* message;
  } cases[] = {
      {"empty map", gnu_sparse("sp", 512, "", 0, false), ""},
      {"entry inside the stored size", gnu_sparse("sp", 4096, entry(0, 4096), 0, false), ""},
      {"entry beyond the stored size, no real size", gnu_sparse("sp", 4096, entry(8192, 4096), 0, false),
       "ERROR: sp: invalid sparse archive member!\n"},
      {"pieces of a real file larger than its stored data",
       gnu_sparse("sp", 1024, entry(65536, 512) + entry(1 << 20, 512), 2 << 20, false), ""},
      {"piece beyond the real size", gnu_sparse("sp", 1024, entry(65536, 512) + entry(3 << 20, 512), 2 << 20, false),
       "ERROR: sp: invalid sparse archive member!\n"},
  };
  for (Case& c : cases) {
    const std::string stored(static_cast<size_t>(tar_size(ByteView(c.member.data() + 124, 12))), 's');
    Result r = run(cat({c.member, tartest::data(stored), header(H("next", '0', 0)), zeros(2)}));
    const std::string out = lines(r.out);
    EXPECT_EQ(r.code, -1000) << c.what;
    EXPECT_NE(out.find(std::string("2021-03-04 05:06 sp\n") + c.message), std::string::npos) << c.what << "\n" << out;
    EXPECT_NE(out.find("2021-03-04 05:06 next\n"), std::string::npos) << c.what << "\n" << out;
  }
}

TEST_F(TarSparseTest, ExtensionBlocksAreAlwaysConsumed) {
  // 4 header entries and two extension blocks of 21 and 3: 28 pieces, all
  // stored in 28 blocks; then the map is broken in the first extension block
  // and the second one must still be consumed; then the header map is empty
  // and one extension block follows.
  std::string head, ext1, ext2;
  for (int i = 0; i < 4; ++i) head += entry(i * 65536ull, 512);
  for (int i = 4; i < 25; ++i) ext1 += entry(i * 65536ull, 512);
  for (int i = 25; i < 28; ++i) ext2 += entry(i * 65536ull, 512);
  const uint64_t real = 28 * 65536ull;
  Bytes good = cat({gnu_sparse("sp", 28 * 512, head, real, true), extension(ext1, true), extension(ext2, false),
                    tartest::data(std::string(28 * 512, 's'))});
  std::string broken = ext1;
  broken.replace(24 * 3, 24, entry(real, 512));
  Bytes bad = cat({gnu_sparse("sp", 28 * 512, head, real, true), extension(broken, true), extension(ext2, false),
                   tartest::data(std::string(28 * 512, 's'))});
  Bytes empty = cat({gnu_sparse("sp", 512, "", 0, true), extension(entry(0, 512), false), tartest::data("x")});
  for (const Bytes& member : {good, bad, empty}) {
    Result r = run(cat({member, header(H("next", '0', 0)), zeros(2)}));
    EXPECT_EQ(r.code, -1000);
    EXPECT_NE(lines(r.out).find(" next\n"), std::string::npos) << lines(r.out);
  }
  Result r = run(cat({bad, header(H("next", '0', 0)), zeros(2)}));
  EXPECT_NE(r.out.find("ERROR: sp: invalid sparse archive member!\r\n"), std::string::npos);
}

TEST_F(TarSparseTest, SparseTypeOutsideGnuAndStar) {
  // In a ustar archive 'S' is not sparse: the letter -, the data skipped by size.
  Result r =
      run(cat({header(H("s", 'S', 600)), tartest::data(std::string(600, 'x')), header(H("next", '0', 0)), zeros(2)}));
  EXPECT_NE(lines(r.out).find("Block 1: -rw-rw-rw- root/staff      600 2021-03-04 05:06 s\nBlock 4:"),
            std::string::npos);
}

TEST_F(TarSparseTest, StarMaps) {
  const std::string star(
      "ustar\0"
      "00",
      8);
  auto star_header = [&](const std::string& map, bool in_header, bool extended) {
    Header h = H("st", 'S', 1024);
    h.magic = star;
    return header(h, [&](Bytes& b) {
      put(b, 476, "14020065277 ");
      put(b, 488, "14020065277 ");
      b[475] = 0;
      if (in_header) put(b, 356, map);
      b[355] = extended ? 1 : 0;
    });
  };
  // Map in the header and one extension block; then no map in the header, so
  // the block after it is an extension block.
  for (const Bytes& h : {cat({star_header(entry(1 << 20, 512), true, true), extension(entry(3 << 20, 512), false)}),
                         cat({star_header("", false, false), extension(entry(1 << 20, 512), false)})}) {
    Result r = run(cat({h, tartest::data(std::string(1024, 's')), header(H("next", '0', 0)), zeros(2)}));
    const std::string out = lines(r.out);
    EXPECT_NE(out.find("1024 2021-03-04 05:06 st\nBlock 5: -rw-rw-rw- root/staff        0 2021-03-04 05:06 next\n"),
              std::string::npos)
        << out;
  }
}

Bytes pax_sparse(const std::string& records, const Bytes& stored, uint64_t stored_size) {
  return cat({pax_member(records), header(H("GNUSparseFile.0/f", '0', stored_size)), stored, header(H("next", '0', 0)),
              zeros(2)});
}

TEST_F(TarSparseTest, PaxRecordForms) {
  struct Case {
    std::string records;
    const char* message;
  } cases[] = {
      {pax({{"GNU.sparse.numblocks", "2"},
            {"GNU.sparse.offset", "0"},
            {"GNU.sparse.numbytes", "10"},
            {"GNU.sparse.offset", "20"},
            {"GNU.sparse.numbytes", "5"},
            {"GNU.sparse.offset", "30"},
            {"GNU.sparse.numbytes", "5"},
            {"GNU.sparse.size", "35"}}),
       "ERROR: Malformed extended header: excess GNU.sparse.offset=30\n"
       "ERROR: Malformed extended header: excess GNU.sparse.numbytes=5"},
      {pax({{"GNU.sparse.numblocks", "2"}, {"GNU.sparse.map", "0,10,20,5"}, {"GNU.sparse.size", "35"}}), ""},
      {pax({{"GNU.sparse.numblocks", "2"}, {"GNU.sparse.map", "0,10,20"}, {"GNU.sparse.size", "35"}}),
       "ERROR: Malformed extended header: invalid GNU.sparse.map: odd number of values"},
      {pax({{"GNU.sparse.numblocks", "2"}, {"GNU.sparse.map", "0;10"}, {"GNU.sparse.size", "35"}}),
       "ERROR: Malformed extended header: invalid GNU.sparse.map: unexpected delimiter ;"},
      {pax({{"GNU.sparse.map", "0,10"}, {"GNU.sparse.size", "35"}}),
       "ERROR: Malformed extended header: excess GNU.sparse.map=10"},
      {pax({{"GNU.sparse.numblocks", "1"}, {"GNU.sparse.map", "99999999999999999999,1"}, {"GNU.sparse.size", "35"}}),
       "ERROR: Extended header GNU.sparse.map=99999999999999999999,1 is out of range 0..2147483647"},
      // A count of four billion allocates nothing until entries come.
      {pax({{"GNU.sparse.numblocks", "4294967295"},
            {"GNU.sparse.offset", "0"},
            {"GNU.sparse.numbytes", "15"},
            {"GNU.sparse.size", "35"}}),
       ""},
  };
  for (const Case& c : cases) {
    Result r = run(pax_sparse(c.records, tartest::data(std::string(15, 'd')), 15));
    const std::string out = lines(r.out);
    EXPECT_EQ(r.code, -1000) << c.records;
    EXPECT_NE(out.find(std::string(c.message) +
                       "Block 3: -rw-rw-rw- root/staff       35 2021-03-04 05:06 GNUSparseFile.0/f\n"),
              std::string::npos)
        << c.records << "\n"
        << out;
    EXPECT_NE(out.find(" next\n"), std::string::npos) << out;
  }
}

TEST_F(TarSparseTest, PaxOnePointZeroMapInTheData) {
  const std::string ver = pax({{"GNU.sparse.major", "1"},
                               {"GNU.sparse.minor", "0"},
                               {"GNU.sparse.name", "real"},
                               {"GNU.sparse.realsize", "9000"}});
  struct Case {
    std::string map;
    const char* message;
  } cases[] = {
      {"2\n0\n10\n20\n5\n", ""},
      {std::string(25, '1') + "\n", "ERROR:real: numeric overflow in sparse archive member!\n"},
      {"x\n", "ERROR: real: malformed sparse archive member\n"},
      {"1\n0\n1y\n", "ERROR: real: malformed sparse archive member!\n"},
      // A count far beyond the lines: the map breaks off at the padding.
      {"1000\n0\n10\n", "ERROR:real: numeric overflow in sparse archive member!\n"},
  };
  for (const Case& c : cases) {
    Result r = run(pax_sparse(ver, cat({tartest::data(c.map), tartest::data(std::string(512, 'd'))}), 1024));
    const std::string out = lines(r.out);
    EXPECT_NE(out.find(std::string("9000 2021-03-04 05:06 real\n") + c.message), std::string::npos) << c.map << out;
    // The map's block and one data block are skipped: the next header is found.
    EXPECT_NE(out.find("Block 6: -rw-rw-rw- root/staff        0 2021-03-04 05:06 next\n"), std::string::npos)
        << c.map << out;
  }
  // A count whose map could not be held in memory at all ends the run.
  Result big =
      run(pax_sparse(ver, cat({tartest::data("268435456\n0\n10\n"), tartest::data(std::string(512, 'd'))}), 1024));
  EXPECT_EQ(big.code, -1);
  EXPECT_NE(big.out.find("ERROR: MEMORY FAILED! Aborting!!\r\n"), std::string::npos);
  Result fits =
      run(pax_sparse(ver, cat({tartest::data("268435455\n0\n10\n"), tartest::data(std::string(512, 'd'))}), 1024));
  EXPECT_EQ(fits.code, -1000);
  // A full line buffer at the very end of a block ends the line before the
  // next block is taken: the message comes before the block's done line, and
  // the next block is skipped as data.
  std::string edge = "200\n";
  for (int i = 0; i < 244; ++i) edge += "0\n";
  edge += std::string(20, '1');
  ASSERT_EQ(edge.size(), 512u);
  Result cut = run(pax_sparse(ver, cat({tartest::data(edge), tartest::data("1\n")}), 1024));
  EXPECT_NE(unix_lines(cut.out).find("ERROR:real: numeric overflow in sparse archive member!\n"
                                     "Done block 4 ...\nDone block 5 ...\nCalled __obstack_free"),
            std::string::npos)
      << unix_lines(cut.out);
  EXPECT_NE(lines(cut.out).find("Block 6: -rw-rw-rw- root/staff        0 2021-03-04 05:06 next\n"), std::string::npos);
  // A map that spans two blocks.
  std::string map = "60\n";
  for (int i = 0; i < 60; ++i) map += std::to_string(i * 100000) + "\n10\n";
  ASSERT_GT(map.size(), 512u);
  Result r = run(pax_sparse(ver, cat({tartest::data(map), tartest::data(std::string(512, 'd'))}), 1536));
  EXPECT_NE(lines(r.out).find("Block 7: -rw-rw-rw- root/staff        0 2021-03-04 05:06 next\n"), std::string::npos)
      << lines(r.out);
}

// A pax size record holds the stored size of a member whose size the
// header's field cannot hold: every pax sparse form skips its stored data by
// the record, whatever the header's field says (here 0, or far more than the
// file), and its real size ("GNU.sparse.size", "GNU.sparse.realsize") is what
// the size column shows, whatever the order of the records, and never what is
// skipped. The probe steps over the member the same way.
TEST_F(TarSparseTest, StoredDataSkippedByThePaxSizeRecord) {
  const std::string real = "10737418240";  // 10 GiB
  const std::string v00 = pax({{"GNU.sparse.size", real},
                               {"GNU.sparse.numblocks", "1"},
                               {"GNU.sparse.offset", "0"},
                               {"GNU.sparse.numbytes", "1024"}});
  const std::string v01 = pax({{"GNU.sparse.size", real}, {"GNU.sparse.numblocks", "1"}, {"GNU.sparse.map", "0,1024"}});
  const std::string v10 = pax({{"GNU.sparse.major", "1"}, {"GNU.sparse.minor", "0"}, {"GNU.sparse.realsize", real}});
  const std::string size = pax({{"size", "1024"}});
  const Bytes pieces = tartest::data(std::string(1024, 'd'));
  const Bytes map_and_piece = cat({tartest::data("1\n0\n512\n"), tartest::data(std::string(512, 'd'))});
  struct Case {
    const char* what;
    std::string records;
    const Bytes& stored;
    uint64_t header_size;
    const char* message;
  } cases[] = {
      {"0.0, size record first, field 0", size + v00, pieces, 0, ""},
      {"0.0, size record last, field beyond the file", v00 + size, pieces, 077777777777, ""},
      {"0.1, size record first, field beyond the file", size + v01, pieces, 077777777777, ""},
      {"0.1, size record last, field 0", v01 + size, pieces, 0, ""},
      {"1.0, size record first, field 0", size + v10, map_and_piece, 0, ""},
      {"1.0, size record last, field of the map alone", v10 + size, map_and_piece, 512, ""},
      {"1.0, field beyond the file", v10 + size, map_and_piece, 077777777777, ""},
      // A size record that does not read leaves the header's field.
      {"1.0, unreadable size record", v10 + pax({{"size", "1024x"}}), map_and_piece, 1024,
       "ERROR: Malformed extended header: invalid size=1024x"},
  };
  for (const Case& c : cases) {
    Header h = H("GNUSparseFile.0/f", '0', 0);
    const Bytes member = header(h, [&](Bytes& b) { put(b, 124, octal(c.header_size, 12)); });
    const Bytes archive =
        cat({pax_member(c.records), member, c.stored, header(H("next", '0', 6)), tartest::data("after\n"), zeros(2)});
    ASSERT_EQ(archive.size(), 9u * 512) << c.what;
    Result r = run(archive, 5);
    const std::string out = lines(r.out);
    EXPECT_EQ(r.code, -1000) << c.what;
    EXPECT_NE(out.find("Tested to offset 4608 of 4608 ... perfect\n"), std::string::npos) << c.what << "\n" << out;
    EXPECT_NE(out.find(std::string(c.message) + "Block 3: -rw-rw-rw- root/staff 10737418240 2021-03-04 05:06 "
                                                "GNUSparseFile.0/f\n"),
              std::string::npos)
        << c.what << "\n"
        << out;
    EXPECT_NE(out.find("Block 6: -rw-rw-rw- root/staff           6 2021-03-04 05:06 next\n"), std::string::npos)
        << c.what << "\n"
        << out;
    EXPECT_NE(out.find("Block 8 is a BLOCK OF NULs!\nBlock 9 is a BLOCK OF NULs! END OF TAR!!\n"), std::string::npos)
        << c.what << "\n"
        << out;
    EXPECT_EQ(out.find("Skipping"), std::string::npos) << c.what << "\n" << out;
  }
}

}  // namespace
