#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dump/hexdump.h"
#include "frame_run.h"

namespace {

using testing_support::printed;

// A long range is printed in pieces; the lines must be those of one run.
TEST(BlockDump, LongRangesPrintAsOneRun) {
  std::vector<uint8_t> data((65u << 20) + 5);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
  ByteView view(data.data(), data.size());
  const uint32_t len = static_cast<uint32_t>(data.size());

  const std::string want = printed([&] {
    gpWork->gdwBegin = 3;
    hex_lines(view, 3, len);
  });
  const std::string got = printed([&] {
    gpWork->gdwBegin = 3;
    block_dump(kNoHandle, "x", view, len, len);
  });
  EXPECT_TRUE(got == want);
}

TEST(BlockDump, BlocksThatPassTheEndStopAtTheEnd) {
  std::vector<uint8_t> data(40, 'q');
  ByteView view(data.data(), data.size());
  const std::string out = printed([&] {
    BlockEntry* list = static_cast<BlockEntry*>(calloc(3, sizeof(BlockEntry)));
    list[0] = {0xFFFFFFF0u, 2};  // far larger than the file: one block takes it all
    list[1] = {8, 3};
    gpWork->gpBlockList = list;  // released with the work record
    gpWork->gdwBegin = 30;
    block_dump(kNoHandle, "x", view, 40, 40);
  });
  EXPECT_EQ(out, "0000:0028 71 71 71 71 71 71 71 71  71 71                   qqqqqqqqqq\r\n");
}

}  // namespace
