// How a run ends when memory runs out. The heap block is checked in this
// process; whole runs go through the test build of the program that refuses
// one request for heap memory. Most failures end through one path: the
// message, the key wait and exit code 255. The command line's own failures
// keep their message, the usage text and code 1; the SGI row tables keep
// theirs (code 1, the message on the error stream); where the run goes on
// after a failure, it prints its line and goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "cmdline_run.h"
#include "frame_run.h"
#include "kit/heap_block.h"
#include "run_zinth.h"

namespace {

using testing_support::after_start_line;
using testing_support::in_frame;
using testing_support::run_program;

const std::string kFailed = "ERROR: MEMORY FAILED!\r\nAny key to continue ...";

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(HeapBlock, TakesZeroFilledAndGrowsKeepingItsItems) {
  HeapBlock<uint32_t> b;
  ASSERT_TRUE(b.take(3));
  EXPECT_EQ(b.size(), 3u);
  b[0] = 7;
  b[2] = 9;
  ASSERT_TRUE(b.resize(1000));
  EXPECT_EQ(b.size(), 1000u);
  EXPECT_EQ(b[0], 7u);
  EXPECT_EQ(b[2], 9u);
  for (uint64_t i = 3; i < 1000; ++i) ASSERT_EQ(b[i], 0u) << i;
  // A fresh take drops the items held.
  ASSERT_TRUE(b.take(2));
  EXPECT_EQ(b[0], 0u);
  // A block of nothing is still a block.
  ASSERT_TRUE(b.take(0));
  EXPECT_NE(b.get(), nullptr);
}

TEST(HeapBlock, RefusedRequestsAndSizesThatDoNotFit) {
  HeapBlock<uint64_t> b;
  EXPECT_FALSE(b.take(SIZE_MAX / 4));  // the product does not fit
  EXPECT_EQ(b.get(), nullptr);
  ASSERT_TRUE(b.take(4));
  b[3] = 5;
  // A refused growth leaves the block as it was.
  heap_refuse_at(1);
  EXPECT_FALSE(b.resize(8));
  EXPECT_EQ(b.size(), 4u);
  EXPECT_EQ(b[3], 5u);
  // Only the named request is refused: the second from now.
  heap_refuse_at(2);
  EXPECT_TRUE(b.resize(8));
  EXPECT_FALSE(b.take(1));
  EXPECT_EQ(b.get(), nullptr);
  EXPECT_TRUE(b.take(1));
  heap_refuse_at(0);
}

TEST(HeapBlock, ABlockThatMustBeHadEndsTheRun) {
  auto p = in_frame([] {
    heap_refuse_at(1);
    HeapBlock<char> b(64);
    out_text("not reached\r\n");
  });
  heap_refuse_at(0);
  EXPECT_EQ(p.code, -1);
  EXPECT_EQ(p.out, kFailed);
}

TEST(HeapBlock, OperatorNewFailuresEndTheRunTheSameWay) {
  auto p = in_frame([] {
    route_new_failures();
    std::new_handler failed = std::get_new_handler();
    std::set_new_handler(nullptr);
    ASSERT_NE(failed, nullptr);
    failed();
  });
  EXPECT_EQ(p.code, -1);
  EXPECT_EQ(p.out, kFailed);
}

[[noreturn]] void own_failure() {
  out_text("own message\r\n");
  exit_program(-1);
}

TEST(HeapBlock, AViewersOwnRouteHoldsForItsScopeOnly) {
  route_new_failures();
  const std::new_handler general = std::get_new_handler();
  {
    const NewFailureRoute route(own_failure);
    auto p = in_frame([] { std::get_new_handler()(); });
    EXPECT_EQ(p.code, -1);
    EXPECT_EQ(p.out, "own message\r\n");
  }
  EXPECT_EQ(std::get_new_handler(), general);
  std::set_new_handler(nullptr);
}

struct RunCase {
  const char* what;
  const char* args;
  const char* refusal;  // the refusing build's setting
  int code;
  std::string tail;  // how the output ends
};

TEST(MemoryFailure, WholeRunsEndAsTheirFailureSays) {
  const RunCase cases[] = {
      {"link viewer, ASCII runs", "-lnk lnk/description_only.lnk", "ZINTH_REFUSE_AT=1", 255, kFailed},
      {"link viewer, UTF-16 runs", "-lnk lnk/description_only.lnk", "ZINTH_REFUSE_AT=2", 255, kFailed},
      {"bitmap colour list", "-bmp2 bmp/im_24.bmp", "ZINTH_REFUSE_AT=1", 255, kFailed},
      {"block list", "dump/b300.bin -blocks:16X4:256", "ZINTH_REFUSE_AT=1", 255, kFailed},
      {"GIF decoder (operator new)", "-gif gif/anim_local.gif", "ZINTH_REFUSE_NEW_ABOVE=200", 255, kFailed},
      {"TAR walk (operator new)", "-tar tar/posix.tar", "ZINTH_REFUSE_NEW_ABOVE=200", 255,
       "ERROR: MEMORY FAILED! Aborting!!\r\n"},
      {"SGI row tables", "-v0 -rgb:/dev/null rgb/im_rle_rgb.sgi", "ZINTH_REFUSE_AT=1", 1, "Out of memory!\n"},
  };
  for (const RunCase& c : cases) {
    auto r = run_program(ZINTH_REFUSING_BINARY, ZINTH_FIXTURES, c.args, "2>&1", std::string(c.refusal) + " ");
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_TRUE(ends_with(r.out, c.tail)) << c.what << ":\n" << r.out;
    // The one message, once.
    EXPECT_EQ(r.out.find("MEMORY FAILED"), r.out.rfind("MEMORY FAILED")) << c.what;
  }
}

TEST(MemoryFailure, TheCommandLineKeepsItsMessageUsageAndCode) {
  auto r = run_program(ZINTH_REFUSING_BINARY, ZINTH_FIXTURES, "@cmdline/args_basic.txt", "", "ZINTH_REFUSE_AT=1 ");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(after_start_line(r.out), "ERROR: Memory allocation FAILED!\r\n" + cmdline_test::usage_text());
}

struct GoesOnCase {
  const char* what;
  const char* args;
  std::string line;  // the failure's own line
  std::string end;   // how the run ends
};

TEST(MemoryFailure, RunsThatGoOnAfterTheirLine) {
  const GoesOnCase cases[] = {
      {"fixed table candidates", "-dd vostable/six_lines.txt", "YOW!!! Memory FAILED!!!!!!!\r\n",
       "Completed [vostable/six_lines.txt] = 60 Bytes.\r\n"},
      {"PPM row buffer", "-ppm:/dev/null ppm/edge_2x1.ppm dump/b300.bin", "FAILED to write file [/dev/null].\r\n",
       "Completed [dump/b300.bin] = 300 Bytes.\r\n"},
  };
  for (const GoesOnCase& c : cases) {
    auto plain = testing_support::run_zinth(ZINTH_FIXTURES, c.args);
    auto r = run_program(ZINTH_REFUSING_BINARY, ZINTH_FIXTURES, c.args, "", "ZINTH_REFUSE_AT=1 ");
    EXPECT_EQ(r.code, 0) << c.what;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << c.what << ":\n" << r.out;
    EXPECT_EQ(plain.out.find(c.line), std::string::npos) << c.what;
    EXPECT_EQ(r.out.find("MEMORY FAILED"), std::string::npos) << c.what;
    // The file goes on to the next viewer in the order (in the end the hex
    // dump), and the run to its last file.
    EXPECT_TRUE(ends_with(r.out, c.end)) << c.what << ":\n" << r.out;
  }
}

}  // namespace
