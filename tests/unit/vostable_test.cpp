// The fixed table viewer in this process: the search for record lengths
// against a literal walk over every position of the file, the lengths whose
// run of records stops early, and the dispatcher's rule for files that are
// not tables.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/input.h"
#include "frame_run.h"
#include "viewers/records/vostable/vos_parts.h"
#include "viewers/records/vostable/vos_table.h"

namespace {

using testing_support::printed;

ByteView view_of(const std::string& s) { return ByteView(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

// Every position i from 1 to L - 1 where a record would end: listed when L
// is a multiple of i and every multiple of i ends in CR LF.
std::vector<VosCandidate> literal_walk(const std::string& s) {
  const uint32_t length = static_cast<uint32_t>(s.size());
  std::vector<VosCandidate> out{{length, 1}};
  auto crlf_at = [&](uint64_t i) { return i >= 2 && s[i - 2] == '\r' && s[i - 1] == '\n'; };
  for (uint32_t i = 1; i < length; ++i) {
    if (!crlf_at(i) || length % i != 0) continue;
    // 1 plus the multiples below L, in order, that end in CR LF.
    uint32_t n = 1;
    for (uint64_t m = i; m < length && crlf_at(m); m += i) ++n;
    if (n == length / i) out.push_back({i, n});
  }
  return out;
}

std::vector<VosCandidate> searched(const std::string& s) {
  std::vector<VosCandidate> out;
  printed([&] {
    VosCandidates list;
    ASSERT_TRUE(list.allocate(static_cast<uint32_t>(s.size())));
    vos_find_lengths(view_of(s), list);
    for (size_t i = 0; i < list.used(); ++i) out.push_back(list[i]);
  });
  return out;
}

void expect_same(const std::vector<VosCandidate>& a, const std::vector<VosCandidate>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].size, b[i].size) << what << " pair " << i;
    EXPECT_EQ(a[i].count, b[i].count) << what << " pair " << i;
  }
}

TEST(VosTable, SearchAgreesWithAWalkOverEveryPosition) {
  std::mt19937 rng(20240501);
  for (int round = 0; round < 3000; ++round) {
    // Records of one length with some line ends taken out, or a mixture.
    const uint32_t width = 2 + rng() % 9;
    const uint32_t records = 1 + rng() % 24;
    std::string s;
    for (uint32_t r = 0; r < records; ++r) {
      std::string rec(width - 2, static_cast<char>('a' + r % 26));
      rec += (rng() % 6 == 0 && r + 1 < records) ? "xy" : "\r\n";
      if (rng() % 9 == 0) rec = std::string(rng() % 5, 'q') + "\r\n";
      s += rec;
    }
    if (s.size() < 3) continue;
    expect_same(searched(s), literal_walk(s), "round " + std::to_string(round));
  }
}

TEST(VosTable, ALengthWhoseRunStopsBeforeTheEndIsNotListed) {
  // 30 bytes, CR LF after byte 5 and at the end only: 5 bytes would give a
  // run of one record, then byte 10 is no record end.
  const std::string s = "abc\r\n" + std::string(23, 'x') + "\r\n";
  expect_same(searched(s), {{30, 1}}, "broken run");
}

TEST(VosTable, AFileOfLineEndsOnlyListsEveryEvenDivisor) {
  // 2^20 bytes of CR LF: every even divisor below the length explains it.
  const std::string s = [] {
    std::string t;
    for (int i = 0; i < (1 << 19); ++i) t += "\r\n";
    return t;
  }();
  const std::vector<VosCandidate> found = searched(s);
  ASSERT_EQ(found.size(), 20u);  // 2^1 .. 2^19 and the whole file
  for (size_t i = 1; i < found.size(); ++i) {
    EXPECT_EQ(found[i].size, 1u << i);
    EXPECT_EQ(found[i].count, (1u << 20) >> i);
  }
}

// The viewer through the dispatcher: a file that is not a table is dumped
// with plain -dd and a name given directly, and not printed at all with
// -ddo or for a wildcard's match.
TEST(VosTable, TheDispatcherDumpsANonTableOnlyWhenAskedToTryFirst) {
  const std::string plain = "not a table";
  struct Case {
    int only, wildcard;
    bool dumped;
  } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}, {1, 1, false}};
  for (const Case& c : cases) {
    const std::string out = printed([&] {
      gpWork->gbVosTable = 1;
      gpWork->gbVosOnly = c.only;
      gpWork->gbWildcard = c.wildcard;
      fuzz::InputFile file(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
      dispatch_file(file.view());
    });
    EXPECT_NE(out.find("NOT a VOS table!"), std::string::npos);
    EXPECT_EQ(out.find("6E 6F 74 20") != std::string::npos, c.dumped) << c.only << c.wildcard << "\n" << out;
  }
}

TEST(VosTable, AViewWithoutAMappingIsNoTable) {
  const std::string s = "abcdefgh\r\nabcdefgh\r\n";
  int result = -1;
  const std::string out = printed([&] {
    fuzz::InputFile file(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    FileView* fv = file.view();
    fv->hMapping = 0;
    result = vos_table_view(fv);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out, "");
}

}  // namespace
