/*
 * Checks the output channel end to end: text goes in through the out_ calls, has its line ends
 * repaired to CR LF, and comes out at a capturing sink, an output file or a pipe. Most cases run
 * inside a helper that supplies the shared work record gpWork, whose ghStdOut and ghOutFile slots
 * decide where text goes. Text can be held back before it is written, so cases that look at a
 * handle or at the discard state call out_flush first.
 */
#include "kit/output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "dump/hexdump.h"
#include "frame_run.h"
#include "run_zinth.h"

namespace {

using testing_support::in_frame;
using testing_support::printed;
using testing_support::read_file;
using testing_support::TempDir;

// CR and LF pair up only in that order: "\n\r" is two line ends, while "\r\r\n" is a lone CR
// followed by one pair, also two.
TEST(OutputChannel, RepairsEveryLineEndToCrLf) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"\n\r", "\r\n\r\n"},
      {"\r\r\n", "\r\n\r\n"},
      {"x\n\n", "x\r\n\r\n"},
      {"trailing cr\r", "trailing cr\r\n"},
      {"no line end", "no line end"},
  };
  for (const Case& c : cases) {
    int result = 0;
    EXPECT_EQ(printed([&] { result = out_text(c.in); }), c.out) << "input: " << c.in;
    // The result is 1 for each of these texts whatever its length, so it is no byte count.
    EXPECT_EQ(result, 1);
  }
}

TEST(OutputChannel, FreshWorkRecordHoldsNoHandles) {
  // Descriptor 0 is standard input: a zero-filled slot must not stand for it.
  ASSERT_TRUE(alloc_work());
  EXPECT_EQ(gpWork->ghStdOut, kNoHandle);
  EXPECT_EQ(gpWork->ghOutFile, kNoHandle);
  EXPECT_EQ(gpWork->fv.hFile, kNoHandle);
  free_work();
}

TEST(OutputChannel, EmptyTextWritesNothing) {
  // Starting at -1 shows that the 0 checked below really came from out_text.
  int result = -1;
  EXPECT_EQ(printed([&] { result = out_text(""); }), "");
  EXPECT_EQ(result, 0);
}

TEST(OutputChannel, LongTextsLeaveWhole) {
  // Texts far longer than one piece, with line ends at every position of a piece.
  std::string text, want;
  // A line end follows letters 0, 37, 74 and so on up to 2997, 82 in all: 3082 bytes go in and
  // 3164 must come out.
  for (int i = 0; i < 3000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    text += c;
    want += c;
    if (i % 37 == 0) {
      text += '\n';
      want += "\r\n";
    }
  }
  EXPECT_EQ(printed([&] { out_text(text.c_str()); }), want);
}

TEST(OutputChannel, OutLineAddsOneLineEnd) {
  EXPECT_EQ(printed([] {
              out_line("x");
              out_line("%d-%s", 7, "y");
            }),
            "x\r\n7-y\r\n");
}

TEST(OutputChannel, OutMessageCountsWhatItFormatted) {
  int count = 0;
  EXPECT_EQ(printed([&] { count = out_message("%s=%u\n", "n", 42u); }), "n=42\r\n");
  // The count is taken before the repair: "n=42\n" has 5 characters, though 6 bytes leave.
  EXPECT_EQ(count, 5);
}

TEST(OutputChannel, OutputFileGetsWhatFollowsItsOpening) {
  TempDir dir;
  std::string name = dir.file("o.txt");
  int opened = 0;
  // Nothing flushes between these steps, so opening and closing the file must themselves keep
  // pending text on the right side: "before" must not reach the file and "after" must.
  const std::string out = printed([&] {
    out_text("before\n");
    opened = open_output_file(name.c_str(), &gpWork->ghOutFile, 0);
    out_text("after\n");
    close_handle(&gpWork->ghOutFile);
    out_text("closed\n");
  });
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(out, "before\r\nafter\r\nclosed\r\n");
  EXPECT_EQ(read_file(name), "after\r\n");
}

TEST(OutputChannel, AppendNeverCreates) {
  TempDir dir;
  std::string name = dir.file("missing.txt");
  fuzz::run_with([&] {
    Handle h = kNoHandle;
    // The last argument 1 asks for appending, which fails on a missing name and leaves the handle
    // unset.
    EXPECT_EQ(open_output_file(name.c_str(), &h, 1), 0);
    EXPECT_EQ(h, kNoHandle);
    testing_support::write_file(name, "old\r\n");
    ASSERT_EQ(open_output_file(name.c_str(), &gpWork->ghOutFile, 1), 1);
    out_text("new\n");
    close_handle(&gpWork->ghOutFile);
  });
  EXPECT_EQ(read_file(name), "old\r\nnew\r\n");
}

TEST(OutputChannel, AppendToAPipeWrites) {
  // A stream without a position (a pipe, a terminal) is appended to as it is.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string name = "/proc/self/fd/" + std::to_string(fds[1]);
  fuzz::run_with([&] {
    ASSERT_EQ(open_output_file(name.c_str(), &gpWork->ghOutFile, 1), 1);
    out_text("piped\n");
    close_handle(&gpWork->ghOutFile);
  });
  ::close(fds[1]);
  char got[16] = {};
  EXPECT_EQ(::read(fds[0], got, sizeof got), 7);
  EXPECT_STREQ(got, "piped\r\n");
  ::close(fds[0]);
}

TEST(OutputChannel, FailedFileWriteClosesTheFileAndOutputGoesOn) {
  const std::string out = printed([] {
    // On Linux /dev/full opens normally but fails each write for lack of space, so the error shows
    // only once the text is flushed.
    ASSERT_EQ(open_output_file("/dev/full", &gpWork->ghOutFile, 0), 1);
    out_text("lost in the file\n");
    out_flush();
    EXPECT_EQ(gpWork->ghOutFile, kNoHandle);
    out_text("still here\n");
  });
  EXPECT_EQ(out, "lost in the file\r\nstill here\r\n");
}

TEST(OutputChannel, ExitProgramFlushesAndReleasesTheWorkRecord) {
  const testing_support::Printed run = in_frame([] {
    out_text("last words\n");
    exit_program(3);
  });
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(gpWork, nullptr);
  EXPECT_EQ(run.out, "last words\r\n");
}

TEST(OutputChannel, PipeClosedEarlyDiscardsTheRestOfTheRun) {
  // With SIGPIPE at its default, writing to the readerless pipe would kill the test process;
  // ignored, the write returns an error instead.
  auto old_handler = ::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  fuzz::run_with([&] {
    out_set_sink(nullptr);
    gpWork->ghStdOut = fds[1];
    out_text("read\n");
    out_flush();
    EXPECT_FALSE(out_discarded());
    // Zero-filled and larger than the 6 bytes expected, so the text stays terminated for the
    // string comparison.
    char got[8] = {};
    EXPECT_EQ(::read(fds[0], got, sizeof got), 6);
    EXPECT_STREQ(got, "read\r\n");
    ::close(fds[0]);  // the reader goes away, as `zinth big | head -1` does
    out_text("lost\n");
    out_flush();
    EXPECT_TRUE(out_discarded());
    // A long dump now formats nothing; with an output file open it would go on.
    std::string big(1 << 20, 'b');
    hex_lines(ByteView(reinterpret_cast<const uint8_t*>(big.data()), big.size()), 0, 1u << 20);
    gpWork->ghOutFile = 0;  // any open handle
    EXPECT_FALSE(out_discarded());
    // Both slots are cleared before the run ends: descriptor 0 was only borrowed, and the test
    // closes fds[1] itself.
    gpWork->ghOutFile = kNoHandle;
    gpWork->ghStdOut = kNoHandle;
  });
  ::close(fds[1]);
  ::signal(SIGPIPE, old_handler);
}

TEST(OutputChannel, WriteTextFileWritesWithoutRepair) {
  TempDir dir;
  std::string name = dir.file("t.txt");
  fuzz::run_with([&] {
    Handle h = create_file(name.c_str());
    ASSERT_NE(h, kNoHandle);
    EXPECT_EQ(write_text_file(&h, "a\nb"), 3);
    // An empty text also gives 0, as a failed write does; the handle tells them apart, staying
    // open here and becoming kNoHandle after the failure on /dev/full.
    EXPECT_EQ(write_text_file(&h, ""), 0);
    EXPECT_EQ(close_handle(&h), 1);
    EXPECT_EQ(close_handle(&h), 0);
    EXPECT_EQ(read_file(name), "a\nb");
    Handle full = create_file("/dev/full");
    EXPECT_EQ(write_text_file(&full, "x"), 0);
    EXPECT_EQ(full, kNoHandle);
  });
}

}  // namespace
