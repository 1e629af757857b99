// Files of 4 GiB and more, seen whole: the dump lines on both sides of 4 GiB,
// the completion line of a 5 GiB file, text found past 4 GiB, and the peak
// memory of the long scans. The files are sparse, made here: they cost no
// disk, only the time to read their zeros.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kit/work.h"
#include "run_zinth.h"

namespace {

using testing_support::after_start_line;
using testing_support::run_zinth;
using testing_support::TempDir;

constexpr off_t k4GiB = off_t{1} << 32;

struct Piece {
  off_t at;
  std::string bytes;
};

// A sparse file of `size` bytes holding only the given pieces.
void sparse_file(const std::string& path, off_t size, const std::vector<Piece>& pieces) {
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  for (const Piece& p : pieces)
    ASSERT_EQ(::pwrite(fd, p.bytes.data(), p.bytes.size(), p.at), static_cast<ssize_t>(p.bytes.size()));
  ::close(fd);
}

// The peak resident memory of one run, in KiB; -1 when the run failed.
long peak_rss_kib(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = ZINTH_BINARY;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

TEST(LargeFiles, DumpLinesOnBothSidesOf4GiB) {
  if (!kSeesLargeFiles) GTEST_SKIP() << "a 32-bit build sees the first 4 GiB only";
  TempDir dir;
  // Letters from 0xFFFFFFF8 to 0x100000018, in a file of 4 GiB + 64 bytes.
  sparse_file(dir.file("big"), k4GiB + 64, {{k4GiB - 8, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"}});
  const struct {
    const char* args;
    const char* out;
  } cases[] = {
      // Aligned lines across the boundary; -E stops inside the file.
      {"big -B4294967280 -E4294967328",
       "Display: Offset, Hex, Ascii, Begin at 4294967280, End at 4294967328 \r\n"
       "File [big], 4294967360 bytes.\r\n"
       "ffff:fff0 00 00 00 00 00 00 00 00  41 42 43 44 45 46 47 48 ........ABCDEFGH\r\n"
       "0001:0000:0000 49 4A 4B 4C 4D 4E 4F 50  51 52 53 54 55 56 57 58 IJKLMNOPQRSTUVWX\r\n"
       "0001:0000:0010 59 5A 61 62 63 64 65 66  00 00 00 00 00 00 00 00 YZabcdef........\r\n"
       "Done [big] Ended after 4,294,967,328 byte offset.\r\n"},
      // Lines aligned to -B, one straddling the boundary; a partial last line
      // shows the offset past its last byte.
      {"big -B4294967288 -E4294967310 -v0",
       "ffff:fff8 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 ABCDEFGHIJKLMNOP\r\n"
       "0001:0000:000e 51 52 53 54 55 56                                QRSTUV\r\n"},
      // Decimal offsets and word lines.
      {"big -o:n -B4294967292 -E4294967308 -v0",
       "4294967292: 45 46 47 48 49 4A 4B 4C  4D 4E 4F 50 51 52 53 54 EFGHIJKLMNOPQRST\r\n"},
      {"big -dw -B4294967296 -E4294967312 -v0",
       "0001:0000:0000  4C4B4A49   504F4E4D   54535251   58575655  IJKLMNOPQRSTUVWX\r\n"},
      // Blocks past 4 GiB number and cut as below it.
      {"big -B4294967280 -E4294967320 -blocks:20 -v0",
       "ffff:fff0 00 00 00 00 00 00 00 00  41 42 43 44 45 46 47 48 ........ABCDEFGH\r\n"
       "0001:0000:0004 49 4A 4B 4C                                      IJKL\r\n"
       "0001:0000:0004 4D 4E 4F 50 51 52 53 54  55 56 57 58 59 5A 61 62 MNOPQRSTUVWXYZab\r\n"
       "0001:0000:0018 63 64 65 66                                      cdef\r\n"},
  };
  for (const auto& c : cases) {
    auto r = run_zinth(dir.path(), c.args);
    EXPECT_EQ(r.code, 0) << c.args;
    EXPECT_EQ(after_start_line(r.out), c.out) << c.args;
  }
}

TEST(LargeFiles, FiveGiBFileCompletesWithItsWholeSize) {
  if (!kSeesLargeFiles) GTEST_SKIP() << "a 32-bit build reports the low half of the size";
  TempDir dir;
  const off_t size = 5 * (off_t{1} << 30);
  sparse_file(dir.file("five"), size, {{size - 3, "end"}});
  auto r = run_zinth(dir.path(), "five -B5368709104");
  EXPECT_EQ(after_start_line(r.out),
            "Display: Offset, Hex, Ascii, Begin at 5368709104, End at END \r\n"
            "File [five], 5368709120 bytes.\r\n"
            "0001:3fff:fff0 00 00 00 00 00 00 00 00  00 00 00 00 00 65 6E 64 .............end\r\n"
            "Completed [five] = 5368709120 Bytes.\r\n");
  // An end beyond the file is the end of the file.
  r = run_zinth(dir.path(), "five -B5368709118 -E9999999999 -v1");
  EXPECT_EQ(after_start_line(r.out),
            "Display: Offset, Hex, Ascii, Begin at 5368709118, End at 9999999999 \r\n"
            "File [five], 5368709120 bytes.\r\n"
            "0001:4000:0000 6E 64                                            nd\r\n"
            "Completed [five] = 5368709120 Bytes.\r\n");
}

TEST(LargeFiles, TextRunsPastFourGiBAreFound) {
  if (!kSeesLargeFiles) GTEST_SKIP() << "a 32-bit build sees the first 4 GiB only";
  TempDir dir;
  sparse_file(dir.file("text"), k4GiB + 4096, {{100, "early text"}, {k4GiB - 3, "across"}, {k4GiB + 2000, "late!"}});
  auto r = run_zinth(dir.path(), "text -a -v0");
  EXPECT_EQ(after_start_line(r.out),
            "early text across late!\r\n"
            "Output 3 ASCII strings, 21 characters, 0 shorter than 5 skipped.\r\n");
  // The flowing text from a begin past 4 GiB: lines break after 61 characters.
  const std::string flow = "late!" + std::string(4096 - 2000 - 5, '.');
  std::string lines;
  for (size_t at = 0; at < flow.size(); at += 61) lines += flow.substr(at, 61) + "\r\n";
  r = run_zinth(dir.path(), "text -xoh -B4294969296 -v0");
  EXPECT_EQ(after_start_line(r.out), lines);
}

// Replaces every "N bytes" and "N Bytes" of the small size with the big one.
std::string with_size(std::string text, uint64_t small, uint64_t big) {
  for (const char* unit : {" bytes", " Bytes"}) {
    const std::string from = std::to_string(small) + unit, to = std::to_string(big) + unit;
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
  }
  return text;
}

TEST(LargeFiles, FormatsThatCannotPass4GiBReadTheirOwnRange) {
  if (!kSeesLargeFiles) GTEST_SKIP() << "a 32-bit build sees the first 4 GiB only";
  // The same file, then the same bytes followed by zeros to past 4 GiB: the
  // viewer tells the same, only the file's size differs. The low half of the
  // big size is shorter than the fixtures: a size cut to 32 bits would show.
  const off_t big = k4GiB + 1024;
  const struct {
    const char* args;
    const char* fixture;
  } cases[] = {
      {"-exe", "executable/bound32.exe"},
      {"-gif", "gif/anim_loop.gif"},
  };
  for (const auto& c : cases) {
    TempDir small_dir, big_dir;
    const std::string bytes = testing_support::read_file(std::string(ZINTH_FIXTURES "/") + c.fixture);
    ASSERT_FALSE(bytes.empty()) << c.fixture;
    testing_support::write_file(small_dir.file("f"), bytes);
    sparse_file(big_dir.file("f"), big, {{0, bytes}});
    const std::string args = std::string(c.args) + " f";
    const auto small_run = run_zinth(small_dir.path(), args);
    const auto big_run = run_zinth(big_dir.path(), args);
    EXPECT_EQ(big_run.code, small_run.code) << c.fixture;
    EXPECT_EQ(big_run.out, with_size(small_run.out, bytes.size(), static_cast<uint64_t>(big))) << c.fixture;
  }
  // A fixed table is read in 32 bits: a larger file is more than it reads.
  TempDir dir;
  sparse_file(dir.file("table"), big, {{big - 2, "\r\n"}});
  auto r = run_zinth(dir.path(), "-ddo table -v1");
  EXPECT_NE(r.out.find("NOTE: A full file READ must be done for this -DD option!\r\n"
                       "      Read = 4294967295 vs Size = 4294968320 bytes.\r\n"),
            std::string::npos);
}

TEST(LargeFiles, LongScansKeepMemoryFlat) {
  if (!kSeesLargeFiles) GTEST_SKIP() << "a 32-bit build sees the first 4 GiB only";
  TempDir dir;
  // 3 GiB of zeros with a little text at the end: every scan reads it all.
  const off_t size = 3 * (off_t{1} << 30);
  sparse_file(dir.file("zeros"), size, {{size - 16, "the end of it   "}});
  const long bound_kib = 64 * 1024;
  const std::vector<std::vector<std::string>> runs = {
      {"zeros", "-a", "-v0"},              // the text-run scan
      {"zeros", "-ppm", "-v0"},            // the blank skip of the PPM header
      {"zeros", "-prof", "-xoha", "-v0"},  // the zero-word skip of the brace area
      {"zeros", "-xoh", "-v0"},            // the flowing text
      {"zeros", "-v0"},                    // the hex dump
  };
  for (const auto& args : runs) {
    const long peak = peak_rss_kib(dir.path(), args);
    EXPECT_GT(peak, 0) << args[1];
    EXPECT_LT(peak, bound_kib) << args[1];
  }
}

// The text-run scan over a file five times larger: the peak stays where it
// is, since the pages behind the scan are given back as it goes. Reading
// 20 GiB takes the instrumented build a minute, so only the plain build runs it.
TEST(LargeFiles, TextRunsOverTwentyGiBKeepMemoryFlat) {
  if (!kSeesLargeFiles) GTEST_SKIP() << "a 32-bit build sees the first 4 GiB only";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the plain build measures the 20 GiB scan";
#endif
  TempDir dir;
  const off_t size = 20 * (off_t{1} << 30);
  sparse_file(dir.file("zeros"), size, {{off_t{5} << 30, "text past five GiB"}, {size - 16, "the end of it   "}});
  const long peak = peak_rss_kib(dir.path(), {"zeros", "-a", "-v0"});
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 64 * 1024);
}

}  // namespace
