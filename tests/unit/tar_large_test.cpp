// Archives past 4 GiB, written at test time with a seek over the member data
// (no disk cost): the walk lists every member with its size and its block as
// GNU tar lists the same file, and the pages behind the walk are given back.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "run_zinth.h"
#include "sparse_file.h"
#include "tar_test_support.h"

namespace {

using tartest::Bytes;
using testing_support::command_output;
using testing_support::TempDir;

using testing_support::kGiB;
using testing_support::Piece;
using testing_support::write_sparse;
constexpr uint64_t kBlock = 512;

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A member header whose size field holds the size in octal, or in base-256
// (a leading 0x80, then the value big-endian) as GNU tar writes a size of
// 8 GiB and more.
Bytes member_header(const std::string& name, uint64_t size, bool base256) {
  tartest::Header h = tartest::H(name, '0', base256 ? 0 : size);
  h.magic = std::string("ustar  \0", 8);  // the GNU magic and version
  return tartest::header(h, [&](Bytes& b) {
    if (!base256) return;
    b[124] = 0x80;
    for (int i = 0; i < 11; ++i) b[135 - i] = i < 8 ? static_cast<uint8_t>(size >> (8 * i)) : 0;
  });
}

// A big member (its data a hole), a small member after it, the two empty
// blocks that end the archive; the file then ends at `file_size` (0: at the
// archive's end, rounded up to a record of 20 blocks as tar does).
std::string write_archive(const TempDir& dir, uint64_t big, bool base256, uint64_t file_size = 0) {
  std::string path = dir.file("big.tar");
  const uint64_t after = kBlock + (big + 511) / 512 * 512;
  std::vector<Piece> pieces;
  pieces.push_back({0, text(member_header("big.img", big, base256))});
  pieces.push_back({after, text(tartest::cat({member_header("after.txt", 6, false), tartest::data("after\n")}))});
  const uint64_t end = after + 4 * kBlock;
  write_sparse(path, file_size != 0 ? file_size : (end + 10239) / 10240 * 10240, pieces);
  return path;
}

// The block number, size and name of each member line: "block B: ..." of
// GNU tar counts from 0, "Block B: ..." of the walk from 1.
std::vector<std::string> members(const std::string& listing, const char* word, uint64_t first) {
  std::vector<std::string> found;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream f(line);
    std::string w, block, mode, owner, size, day, time, name;
    if (!(f >> w >> block >> mode >> owner >> size >> day >> time >> name) || w != word || block.back() != ':')
      continue;
    const uint64_t n = std::stoull(block.substr(0, block.size() - 1)) - first;
    found.push_back(std::to_string(n) + " " + size + " " + name);
  }
  return found;
}

std::string zinth_listing(const std::string& path) {
  return command_output("TZ=UTC '" ZINTH_BINARY "' -tar '" + path + "' | grep -av '^Done block'");
}

struct LargeCase {
  const char* label;
  uint64_t size;
  bool base256;
};

TEST(TarLarge, MembersPastFourGiBAreListedAsGnuTarListsThem) {
  const LargeCase cases[] = {
      {"octal size of 5 GiB", 5 * kGiB, false},
      {"octal size at the top of its 11 digits", 8 * kGiB - 512, false},
      {"base-256 size of 9 GiB", 9 * kGiB + 1, true},
  };
  for (const LargeCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = write_archive(dir, c.size, c.base256);
    const std::vector<std::string> want = members(command_output("TZ=UTC tar -tvRf '" + path + "'"), "block", 0);
    const std::string listing = zinth_listing(path);
    const uint64_t after = 1 + (c.size + 511) / 512;
    ASSERT_EQ(want, (std::vector<std::string>{"0 " + std::to_string(c.size) + " big.img",
                                              std::to_string(after) + " 6 after.txt"}));
    EXPECT_EQ(members(listing, "Block", 1), want) << listing;
    const std::string end = "Block " + std::to_string(after + 3) + " is a BLOCK OF NULs!\r\n";
    EXPECT_NE(listing.find(end), std::string::npos) << listing;
    EXPECT_NE(listing.find("End processing ...\r\n"), std::string::npos);
  }
}

// The probe's messages carry the archive's whole size: a member whose data
// runs past the end of a 5 GiB file.
TEST(TarLarge, ProbeMessagesCarryTheWholeSize) {
  TempDir dir;
  const std::string path = dir.file("cut.tar");
  write_sparse(path, 5 * kGiB, {{0, text(member_header("big.img", 6 * kGiB, false))}});
  const std::string out = command_output("'" ZINTH_BINARY "' -v5 -tar '" + path + "' -E16 | grep -a '^ERROR: Offset'");
  EXPECT_EQ(out, "ERROR: Offset 5368709632 GREATER THAN max 5368709120 ...\r\n");
}

// A 20 GiB file: a member of 18 GiB, then 2 GiB of zero blocks after the
// archive's end, each of them read by the walk. Without the pages behind the
// walk given back, the run would hold the 2 GiB it read.
TEST(TarLarge, TwentyGiBFileListsWithASmallPeakMemory) {
  TempDir dir;
  const std::string path = write_archive(dir, 18 * kGiB, true, 20 * kGiB);
  const std::string tail = command_output("'" ZINTH_BINARY "' -tar '" + path + "' | tail -n 4");
  EXPECT_NE(tail.find("is ALL zeros ...\r\nDone block 41943040 ...\r\nEnd processing ...\r\n"), std::string::npos)
      << tail;
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "peak resident kilobytes";
}

}  // namespace
