// The position dataset viewer in this process: positions in degrees for
// every encoding, the record chain's hostile lengths, and a long chain of
// the shortest records.
#include "viewers/records/dfs/dfs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/input.h"
#include "frame_run.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first. The vector must already reach to at + 4, because indexing does not
// make it grow.
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The same for fields of other widths, such as the 3 and 6 byte coordinates; the higher bytes of v
// are dropped, which is how a negative value fits.
void put_bytes(Bytes& b, size_t at, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A record is 272 bytes plus the extra length it stores, and that may be negative. At -264 it is 8
// bytes, just room for the two fields written here, so extra must not go lower.
Bytes record(int32_t type, int32_t extra) {
  Bytes r(static_cast<size_t>(272 + extra), 0);
  put32(r, 0, static_cast<uint32_t>(type));
  put32(r, 4, static_cast<uint32_t>(extra));
  return r;
}

Bytes dataset(const std::vector<Bytes>& records) {
  Bytes b(8, 0);
  std::memcpy(b.data(), "SFYM", 4);
  for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
  // The header holds the size of the whole dataset, header included, so it can be filled in only
  // once the records are in place.
  put32(b, 4, static_cast<uint32_t>(b.size()));
  return b;
}

struct Listed {
  std::string out;
  // The viewer's results checked here are 0 and 1, so -1 shows that it was never reached.
  int result = -1;
};

Listed listed(const Bytes& b) {
  Listed l;
  l.out = testing_support::printed([&] {
    fuzz::InputFile file(b.data(), b.size());
    l.result = dfs_view(file.view());
  });
  return l;
}

// A latitude of 90 degrees is 10001750 x 128 in 32 bits, 10001750 x 65536 in 48 bits and 10001750
// / 2 in 24 bits. A longitude takes the full range of its width as 360 degrees, so 0x400000 in 24
// bits is a quarter turn, 90.
TEST(Dfs, PositionsInDegreesForEveryEncoding) {
  struct Case {
    int32_t type;
    size_t lat_at;
    uint64_t lat;
    size_t lon_at;
    uint64_t lon;
    int width;
    const char* line;
  } cases[] = {
      {1, 275, 640112000u, 279, static_cast<uint32_t>(-1073741824), 4,
       "    1: Airport  at lat 45.0000000, lon -90.0000000 ...\r\n"},
      {1, 275, static_cast<uint32_t>(-1280224000), 279, 0x7FFFFFFFu, 4,
       "    1: Airport  at lat -90.0000000, lon 179.9999999 ...\r\n"},
      // 48 bits: the latitude wraps above 10,001,750 x 65,536, the longitude at bit 47.
      {2, 274, 10001750ull * 65536, 280, 1ull << 47, 6, "    1: Runway   at lat 90.0000000, lon -180.0000000 ...\r\n"},
      {2, 274, 10001750ull * 65536 + 1, 280, (1ull << 47) - 1, 6,
       "    1: Runway   at lat -38557.9422741, lon 180.0000000 ...\r\n"},
      // 24 bits: 0xFFFFFF is just below 0.
      {3, 277, 0xFFFFFF, 280, 0xFFFFFF, 3, "    1: VOR      at lat -0.0000180, lon -0.0000215 ...\r\n"},
      {5, 276, 5000875, 279, 0x800000, 3, "    1: NDB      at lat 90.0000000, lon -180.0000000 ...\r\n"},
      {8, 274, 0, 277, 0x400000, 3, "    1: Marker   at lat 0.0000000, lon 90.0000000 ...\r\n"},
  };
  for (const Case& c : cases) {
    // The 16 extra bytes make the record 288 long, enough for the furthest field, 6 bytes at 280.
    Bytes r = record(c.type, 16);
    put_bytes(r, c.lat_at, c.lat, c.width);
    put_bytes(r, c.lon_at, c.lon, c.width);
    const Listed l = listed(dataset({r}));
    EXPECT_EQ(l.result, 1);
    EXPECT_NE(l.out.find(c.line), std::string::npos) << c.line << l.out;
  }
}

// The step to the next record is 272 plus the stored extra length. A step of 0 would visit the
// same record for ever, a negative one would go backwards, and a huge one would leave the file.
TEST(Dfs, HostileLengthsFailTheChainAtTheirRecord) {
  struct Case {
    int32_t extra;  // of the second record
    const char* line;
  } cases[] = {
      {-272, "FAILED ON RECORD 2"},                                     // a length of 0
      {static_cast<int32_t>(0xFFFFFFFFu - 272), "FAILED ON RECORD 2"},  // 272 + E reads as 0xFFFFFFFF
      {0x7FFFFFFF, "FAILED ON RECORD 2"},                               // far past the end
      {static_cast<int32_t>(0x80000000u), "FAILED ON RECORD 2"},        // the most negative
  };
  for (const Case& c : cases) {
    // Built by hand, because record() would size its buffer from the bad length. The first record
    // is sound, so the failure must name record 2.
    Bytes second(24, 0);
    put32(second, 0, 9);
    put32(second, 4, static_cast<uint32_t>(c.extra));
    const Listed l = listed(dataset({record(9, 0), second}));
    EXPECT_EQ(l.result, 0);
    EXPECT_NE(l.out.find(c.line), std::string::npos) << c.extra << l.out;
    EXPECT_EQ(l.out.find("appears to be DFS"), std::string::npos);
  }
}

TEST(Dfs, ALongChainOfTheShortestWholeRecordsIsListedToTheEnd) {
  // Records of 8 bytes (E = -264): just their type and extra length.
  constexpr int kRecords = 100000;
  // With the 8 byte header this makes a file of 800,008 bytes. The record number then needs six
  // digits, one more than the column of five that the other listings show.
  std::vector<Bytes> records(kRecords, record(11, -264));
  const Listed l = listed(dataset(records));
  EXPECT_EQ(l.result, 1);
  EXPECT_NE(l.out.find("Successful full scan of 100000 records.\r\n"), std::string::npos);
  EXPECT_NE(l.out.find("Line = 100000 (type=11)\r\n"), std::string::npos);
  EXPECT_NE(l.out.find("\r\n100000: Line - NO lat/lon tranlation available...\r\n"), std::string::npos);
}

}  // namespace
