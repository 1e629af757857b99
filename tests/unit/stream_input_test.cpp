// Streams read whole: sizes around the growth of the block and the limit, a
// writer that sends its bytes in pieces, a FIFO whose writer comes late, and
// the messages of a stream that cannot be read whole.
#include "app/stream_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "frame_run.h"
#include "kit/work.h"
#include "platform/platform.h"
#include "run_zinth.h"

namespace {

using testing_support::printed;
using testing_support::TempDir;
using testing_support::write_file;

// Bytes that differ from their neighbours, so that a lost or doubled piece shows.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

std::string held(const StreamBlock& b) {
  return b.data() == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

TEST(StreamInput, ReadsWholeUpToTheLimitAndRefusesOneByteMore) {
  struct Case {
    size_t bytes;
    uint64_t limit;
    StreamRead want;
  } cases[] = {
      {0, 8, StreamRead::Done},
      {8, 8, StreamRead::Done},
      {9, 8, StreamRead::TooLong},
      {0, 0, StreamRead::Done},
      {1, 0, StreamRead::TooLong},
      {65536, 65536, StreamRead::Done},  // the first block exactly
      {65537, 65536, StreamRead::TooLong},
      {65537, 100000, StreamRead::Done},  // the last block cut to the limit
      {100001, 100000, StreamRead::TooLong},
      {300000, kStreamLimit, StreamRead::Done},  // several doublings
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.bytes) + " bytes, limit " + std::to_string(c.limit);
    const std::string bytes = pattern(c.bytes);
    write_file(dir.file("in"), bytes);
    const int fd = plat::open_existing(dir.file("in").c_str(), false);
    ASSERT_NE(fd, plat::kNoHandle);
    plat::FileGuard guard(fd);
    StreamBlock block;
    EXPECT_EQ(block.read(fd, c.limit), c.want) << what;
    if (c.want == StreamRead::Done) {
      EXPECT_EQ(held(block), bytes) << what;
    } else {
      EXPECT_EQ(block.data(), nullptr) << what;
      EXPECT_EQ(block.size(), 0u) << what;
      EXPECT_EQ(block.got(), c.limit + 1) << what;
    }
  }
}

TEST(StreamInput, PipeWhoseWriterSendsInPiecesArrivesWhole) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string bytes = pattern(700001);  // more than a pipe buffers
  std::thread writer([&] {
    size_t at = 0, piece = 1;
    while (at < bytes.size()) {
      const size_t n = std::min(piece, bytes.size() - at);
      ASSERT_EQ(::write(ends[1], bytes.data() + at, n), static_cast<ssize_t>(n));
      at += n;
      piece = piece * 3 + 1;
    }
    ::close(ends[1]);
  });
  StreamBlock block;
  EXPECT_EQ(block.read(ends[0], kStreamLimit), StreamRead::Done);
  writer.join();
  ::close(ends[0]);
  EXPECT_EQ(held(block), bytes);
}

// The input's open does not wait for a writer: the descriptor reads without
// blocking, and a writer that has sent nothing yet must be waited for, not
// taken as a failed read.
TEST(StreamInput, FifoOpenedWithoutBlockingWaitsForItsWriter) {
  TempDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int fd = plat::open_existing(fifo.c_str(), false);
  ASSERT_NE(fd, plat::kNoHandle);
  plat::FileGuard guard(fd);
  EXPECT_FALSE(plat::is_mappable(fd));
  const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(w, 0);
  std::thread writer([w] {
    for (const char* piece : {"late ", "and ", "slow"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      ASSERT_EQ(::write(w, piece, std::strlen(piece)), static_cast<ssize_t>(std::strlen(piece)));
    }
    ::close(w);
  });
  StreamBlock block;
  EXPECT_EQ(block.read(fd, kStreamLimit), StreamRead::Done);
  writer.join();
  EXPECT_EQ(held(block), "late and slow");
}

TEST(StreamInput, StreamThatCannotBeReadWholeIsReportedByName) {
  TempDir dir;
  write_file(dir.file("nine"), "123456789");
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  struct Case {
    int verbosity;
    bool unreadable;  // the writing end of a pipe: every read fails
    const char* want;
  } cases[] = {
      {1, false, "ERROR: Stream [in] holds more than 8 bytes, the most read from a pipe or device!\r\n"},
      {1, true, "ERROR: Unable to READ stream [in] (0 bytes read)!\r\n"},
      {0, false, ""},
      {0, true, ""},
  };
  for (const Case& c : cases) {
    const int fd = c.unreadable ? ends[1] : plat::open_existing(dir.file("nine").c_str(), false);
    ASSERT_GE(fd, 0);
    bool read = true;
    const std::string out = printed([&] {
      gpWork->verbosity = c.verbosity;
      StreamBlock block;
      read = read_stream_input("in", fd, 8, &block);
    });
    if (!c.unreadable) plat::close_file(fd);
    EXPECT_FALSE(read) << c.want;
    EXPECT_EQ(out, c.want);
  }
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
