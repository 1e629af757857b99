// A file seen whole: what opens by name and what is refused without waiting,
// the bytes of a mapped file and of a pipe, the lines that say so, and the
// handles a MappedFile closes or leaves to its caller.
#include "kit/mapped_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "frame_run.h"
#include "kit/work.h"
#include "platform/platform.h"
#include "run_zinth.h"

namespace {

using testing_support::printed;
using testing_support::TempDir;
using testing_support::write_file;

std::string bytes_of(const MappedFile& m) {
  const ByteView v = m.bytes();
  return v.ptr == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(v.ptr), v.size);
}

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(MappedFile, OpensRegularFilesByNameAndRefusesTheRest) {
  TempDir dir;
  write_file(dir.file("nine"), "123456789");
  write_file(dir.file("empty"), "");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);  // no writer: opening it must not wait
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0700), 0);
  struct Case {
    const char* name;
    bool opens;
    const char* bytes;
  } cases[] = {
      {"nine", true, "123456789"}, {"empty", true, ""},  // an empty file maps as an empty view
      {"fifo", false, ""},         {"sub", false, ""},  {"missing", false, ""},
  };
  for (const Case& c : cases) {
    MappedFile m;
    EXPECT_EQ(m.open_mapped(dir.file(c.name).c_str()), c.opens) << c.name;
    EXPECT_EQ(bytes_of(m), c.bytes) << c.name;
    EXPECT_EQ(m.size(), std::string(c.bytes).size()) << c.name;
    EXPECT_EQ(m.handle() != kNoHandle, c.opens) << c.name;
  }
}

TEST(MappedFile, ViewSaysWhatItSeesAtEachVerbosity) {
  TempDir dir;
  write_file(dir.file("nine"), "123456789");
  write_file(dir.file("empty"), "");
  struct Case {
    const char* file;
    int verbosity;
    bool seen;
    std::string want;  // the whole output, or its start with `prefix`
    bool prefix;
  } cases[] = {
      {"nine", 0, true, "", false},
      {"nine", 1, true, "File [n], 9 bytes.\r\n", false},
      {"nine", 2, true, "File [n], 9 bytes (map at 0x", true},
      {"empty", 0, false, "", false},
      {"empty", 1, false, "WARNING: File [n] is NULL!\r\n", false},
  };
  for (const Case& c : cases) {
    MappedFile m;
    ASSERT_TRUE(m.open(dir.file(c.file).c_str()));
    const uint8_t* view = nullptr;
    const std::string out = printed([&] {
      gpWork->verbosity = c.verbosity;
      view = m.view("n");
    });
    EXPECT_EQ(view != nullptr, c.seen) << c.file << " " << c.verbosity;
    if (c.prefix) {
      EXPECT_EQ(out.rfind(c.want, 0), 0u) << out;
    } else {
      EXPECT_EQ(out, c.want) << c.file << " " << c.verbosity;
    }
    if (c.seen) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), m.size()), "123456789");
    }
  }
}

// A pipe handed to load() is read whole and viewed like the file that holds
// its bytes; the caller's handle stays open, while a file the MappedFile
// opened itself is closed with it.
TEST(MappedFile, PipesAreReadWholeAndHandlesGoToTheirOwner) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "piped bytes", 11), 11);
  ::close(ends[1]);
  {
    MappedFile m;
    EXPECT_EQ(m.load(ends[0], uint64_t{1} << 20), StreamRead::Done);
    EXPECT_EQ(m.size(), 11u);
    std::string out = printed([&] {
      gpWork->verbosity = 1;
      EXPECT_NE(m.view("p"), nullptr);
    });
    EXPECT_EQ(out, "File [p], 11 bytes.\r\n");
    EXPECT_EQ(bytes_of(m), "piped bytes");
  }
  EXPECT_TRUE(is_open(ends[0]));
  ::close(ends[0]);

  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "123456789", 9), 9);
  ::close(ends[1]);
  MappedFile cut;
  EXPECT_EQ(cut.load(ends[0], 8), StreamRead::TooLong);
  EXPECT_EQ(cut.size(), 0u);
  EXPECT_EQ(cut.stream_got(), 9u);
  ::close(ends[0]);

  TempDir dir;
  write_file(dir.file("nine"), "123456789");
  MappedFile own;
  ASSERT_TRUE(own.open_mapped(dir.file("nine").c_str()));
  const int fd = own.handle();
  EXPECT_TRUE(is_open(fd));
  own.release();
  EXPECT_FALSE(is_open(fd));
  EXPECT_EQ(own.bytes().size, 0u);
}

}  // namespace
