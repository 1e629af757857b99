// A transport stream of more than 4 GiB: the ffmpeg-made muxrate.m2ts mapped
// again and again, end to end, into one view (real packets on both sides of
// the 4 GiB boundary at no disk or memory cost). The walk shows the offsets
// past 4 GiB with their high part, counts the blocks on, and totals the
// padding and the units of the whole stream.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "kit/output.h"
#include "kit/work.h"
#include "run_zinth.h"
#include "viewers/other/m2ts/m2ts.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr uint64_t kClipBytes = 24576;  // muxrate.m2ts: 128 packets, 4 aligned units
constexpr uint64_t kClipsPerTile = 64;  // a tile of whole pages
constexpr uint64_t kTileBytes = kClipBytes * kClipsPerTile;

// `copies` tiles mapped one after the other into one range of addresses.
class RepeatedView {
 public:
  RepeatedView(const std::string& tile, uint64_t copies) : size_(kTileBytes * copies) {
    void* base = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return;
    base_ = static_cast<uint8_t*>(base);
    const int fd = open(tile.c_str(), O_RDONLY);
    for (uint64_t i = 0; fd >= 0 && i < copies; ++i)
      if (mmap(base_ + i * kTileBytes, kTileBytes, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
        ok_ = false;
        break;
      }
    ok_ = ok_ && fd >= 0;
    if (fd >= 0) close(fd);
  }
  ~RepeatedView() {
    if (base_ != nullptr) munmap(base_, size_);
  }
  bool ok() const { return base_ != nullptr && ok_; }
  const uint8_t* data() const { return base_; }
  uint64_t size() const { return size_; }

 private:
  uint8_t* base_ = nullptr;
  uint64_t size_;
  bool ok_ = true;
};

// Keeps the lines that start with one of the prefixes, counts all of them.
struct LineSieve {
  explicit LineSieve(std::vector<std::string> p) : prefixes(std::move(p)) {}
  std::vector<std::string> prefixes;
  std::string partial;
  std::vector<std::string> kept;
  uint64_t lines = 0;

  static void write(void* ctx, const char* data, size_t len) {
    auto* s = static_cast<LineSieve*>(ctx);
    for (size_t i = 0; i < len; ++i) {
      s->partial += data[i];
      if (data[i] != '\n') continue;
      ++s->lines;
      for (const std::string& p : s->prefixes)
        if (s->partial.compare(0, p.size(), p) == 0) s->kept.push_back(s->partial);
      s->partial.clear();
    }
  }
};

// The viewer over a view that the frame's file view is pointed at.
std::vector<std::string> view_lines(const uint8_t* data, uint64_t size, LineSieve& sieve) {
  const OutSink sink{LineSieve::write, &sieve};
  fuzz::run_with([&] {
    out_set_sink(&sink);
    FileView& fv = gpWork->fv;
    fv.pszName = "big.m2ts";
    fv.qwSize = size;
    fv.dwSizeLow = static_cast<uint32_t>(size);
    fv.dwSizeHigh = static_cast<uint32_t>(size >> 32);
    fv.dwSize = fv.dwLength = size;
    fv.pData = fv.pView = data;
    m2ts_view(&fv);
    out_flush();
  });
  return sieve.kept;
}

// The text after the place ("OFFSET: BLOCK:NN:") of the first line that
// starts with the offset text.
std::string after_place(const std::vector<std::string>& lines, const std::string& where) {
  for (const std::string& l : lines)
    if (l.compare(0, where.size(), where) == 0) return l.substr(l.find(':', l.find(':', where.size()) + 1) + 1);
  return "<no line at " + where + ">";
}

TEST(M2tsLarge, PacketsOnBothSidesOfFourGiB) {
  if (sizeof(void*) < 8) GTEST_SKIP() << "a 32-bit build sees at most 4 GB";
  const std::string clip = read_file(ZINTH_FIXTURES "/m2ts/muxrate.m2ts");
  ASSERT_EQ(clip.size(), kClipBytes);
  TempDir dir;
  std::string tile;
  for (uint64_t i = 0; i < kClipsPerTile; ++i) tile += clip;
  write_file(dir.file("tile.m2ts"), tile);
  const uint64_t copies = ((uint64_t{1} << 32) + kTileBytes - 1) / kTileBytes + 1;
  const RepeatedView big(dir.file("tile.m2ts"), copies);
  ASSERT_TRUE(big.ok());
  const uint64_t clips = copies * kClipsPerTile;

  // The clip alone: the lines of the packets that sit at 4 GiB - 64 and
  // 4 GiB + 128 in the big view (4 GiB falls at 16384 in a clip).
  LineSieve small({"0000:3FC0:", "0000:4080:"});
  view_lines(reinterpret_cast<const uint8_t*>(clip.data()), clip.size(), small);
  ASSERT_EQ(small.kept.size(), 2u);

  LineSieve sieve(
      {"FFFF:FFC0:", "0001:0000:0080:", "Block 699051:", "Block 699052:", "Total ", "Processed ", "         8191("});
  const std::vector<std::string> got = view_lines(big.data(), big.size(), sieve);
  // 4294967232 is packet 22 of block 699051.
  EXPECT_EQ(after_place(got, "FFFF:FFC0:"), after_place(small.kept, "0000:3FC0:"));
  EXPECT_EQ(after_place(got, "0001:0000:0080:"), after_place(small.kept, "0000:4080:"));
  const std::vector<std::string> want = {
      "Block 699051:\r\n",
      "FFFF:FFC0: 699051:22:" + after_place(small.kept, "0000:3FC0:"),
      "0001:0000:0080: 699051:23:" + after_place(small.kept, "0000:4080:"),
      "Block 699052:\r\n",
      "Total " + std::to_string(68 * clips) + " pad blocks (" + std::to_string(13056 * clips) + " bytes on " +
          std::to_string(big.size()) + " - 53.120000%) in file.\r\n",
      "Processed a total of " + std::to_string(4 * clips) +
          " 'aligned units' (6144 bytes each = " + std::to_string(big.size()) + ")\r\n",
      // Every null packet but the 19 after the last one that the walk prints.
      "         8191(" + std::to_string(68 * clips - 19) + ") 4352(" + std::to_string(10 * clips) + ") \r\n",
  };
  EXPECT_EQ(got, want);
  // One line per packet and the lines of the packets without payload; the
  // walk does not stop at 4 GiB.
  EXPECT_GT(sieve.lines, big.size() / 192);
}

}  // namespace
