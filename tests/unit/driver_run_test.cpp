// Whole runs of the program on files that a golden case cannot hold: files of
// 4 GiB and more, FIFOs, unreadable files, output files, a closed stdout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/input.h"
#include "app/run.h"
#include "frame_run.h"
#include "kit/work.h"
#include "platform/platform.h"
#include "run_zinth.h"

namespace {

using testing_support::after_start_line;
using testing_support::read_file;
using testing_support::run_zinth;
using testing_support::TempDir;
using testing_support::write_file;

// A sparse file of `size` bytes with `tail` written at its end.
void sparse_file(const std::string& path, off_t size, const std::string& tail) {
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // Growing the file this way writes no data, so 4 GiB take almost no disk space and the gap reads
  // as zeros.
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), size - static_cast<off_t>(tail.size())),
            static_cast<ssize_t>(tail.size()));
  ::close(fd);
}

// The last slash or backslash ends the directory part, and the result is its length. A single
// slash at the very start is not kept, though a double one is.
TEST(InputNames, PathDirKeepsTheDirectoryPartOfAName) {
  struct Case {
    const char* name;
    const char* dir;
  } cases[] = {
      {"dump/wild/*.txt", "dump/wild/"},
      {"a\\b\\c*", "a\\b\\"},
      {"a/b\\c", "a/b\\"},
      {"//x*", "//"},
      {"/x*", ""},
      {"x*", ""},
      {"", ""},
      {"d/", "d/"},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so that an empty result proves the function wrote its terminator.
    char dest[64] = "junk";
    EXPECT_EQ(path_dir(dest, sizeof dest, c.name), std::strlen(c.dir)) << c.name;
    EXPECT_STREQ(dest, c.dir) << c.name;
  }
  // "long/" needs six bytes with its terminator and four are there. The result is then empty with
  // length 0, not a directory cut short.
  char small[4] = "abc";
  EXPECT_EQ(path_dir(small, sizeof small, "long/x"), 0u);
  EXPECT_STREQ(small, "");
}

// Many rows also set the flag of a case further down, which proves the order of the tests and not
// just the texts. With both the bitmap and the telephone list set, the bitmap line is printed.
TEST(ModeLine, FirstCaseThatAppliesIsPrinted) {
  struct Case {
    void (*set)(WorkRec&);
    const char* line;
  } cases[] = {
      {[](WorkRec&) {}, "Display: Offset, Hex, Ascii, Begin at 0, End at END \r\n"},
      {[](WorkRec& w) { w.gbAsciiOnly = 1, w.gbBitmap = 1, w.gdwBegin = 7; },
       "Extract ASCII only (Min. length 5).\r\nBegin at 7 End at END \r\n"},
      {[](WorkRec& w) { w.gbAsciiOnly = w.gbAlphaNum = 1, w.giMinLength = 9, w.gdwEnd = 100; },
       "Extract alphanumeric only (Min. length 9).\r\nBegin at 0 End at 100 \r\n"},
      {[](WorkRec& w) { w.gbBitmap = w.gbPhoneList = 1; }, "Display as a BITMAP only.\r\n"},
      {[](WorkRec& w) { w.gbPhoneList = w.gbVosTable = 1; }, "Telephone List -g\r\n"},
      {[](WorkRec& w) { w.gbVosTable = w.gbCabinet = 1; }, "Try first as a VOS Table file -DD\r\n"},
      {[](WorkRec& w) { w.gbVosTable = w.gbVosOnly = 1; }, "View as a VOS Table file only -DDO\r\n"},
      {[](WorkRec& w) { w.gbCabinet = w.gbProfile = 1; }, "List files in MS CABINET file (-CAB)\r\n"},
      {[](WorkRec& w) { w.gbProfile = 1, w.giGifMode = 1; }, "Process as a SYNEDIT profile file (-prof)\r\n"},
      {[](WorkRec& w) { w.giGifMode = 1; }, "Process as a GIF image file (-gif)\r\n"},
      {[](WorkRec& w) { w.giGifMode = 4; }, "Process as a GIF image file (-gif3)\r\n"},
      {[](WorkRec& w) { w.gbShowOffset = 0, w.gbDwords = 1; },
       "Display: Hex as DWORDS, Ascii, Begin at 0, End at END \r\n"},
      {[](WorkRec& w) { w.gbShowHex = 0, w.gbDwords = w.gbSwapDwords = 1; },
       "Display: Offset as DWORDS swap endian, Ascii, Begin at 0, End at END \r\n"},
      {[](WorkRec& w) { w.gbShowAscii = 0, w.gbOffsetNumber = 1, w.gdwBegin = 16, w.gdwEnd = 0; },
       "Display: Offset as Number, Hex, Begin at 16, End at 0 \r\n"},
      {[](WorkRec& w) { w.gbShowOffset = w.gbShowHex = w.gbShowAscii = 0, w.gbOffsetNumber = 1; },
       "Display: NOTHING!  as NumberBegin at 0, End at END \r\n"},
  };
  // One block of 16, then the size of 0 that ends the list.
  BlockEntry list[2] = {{16, 1}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(testing_support::printed([&] {
                c.set(*gpWork);
                print_mode_line();
              }),
              c.line);
  }
  EXPECT_EQ(testing_support::printed([&] {
              gpWork->gpBlockList = list;
              print_mode_line();
              // The list belongs to this test, so the record must not go on pointing to it after
              // the callback.
              gpWork->gpBlockList = nullptr;
            }),
            "Display: Offset, Hex, Ascii, Begin at 0, End at END in Blocks\r\n");
}

TEST(FileMapping, FileShrunkWhileMappedReadsAsZerosPastItsNewEnd) {
  TempDir dir;
  const std::string name = dir.file("shrinks");
  // The size is asked from the system because the page is what matters: bytes past the end of a
  // file but inside its last page read as zero anyway, while touching a whole page past the end
  // normally raises SIGBUS.
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  write_file(name, std::string(3 * page, 'x'));
  int fd = plat::open_existing(name.c_str(), false);
  ASSERT_GE(fd, 0);
  const uint8_t* p = plat::map_whole(fd, 3 * page);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(::truncate(name.c_str(), 100), 0);  // as another process might
  EXPECT_EQ(p[50], 'x');
  // Two separate pages past the new end are touched, the further one first, so handling the first
  // fault must not be all that works.
  EXPECT_EQ(p[2 * page + 7], 0);
  EXPECT_EQ(p[page], 0);
  plat::unmap_whole(p, 3 * page);
  plat::close_file(fd);
}

// A viewer may map files beside the one at hand (a shapefile's shapes and
// index): each of them reads as zeros past its new end, the first mapped too.
TEST(FileMapping, EveryFileHeldMappedReadsAsZerosWhenShrunk) {
  TempDir dir;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const char* names[] = {"first", "second", "third"};
  int fds[3];
  const uint8_t* maps[3];
  for (int i = 0; i < 3; ++i) {
    write_file(dir.file(names[i]), std::string(2 * page, static_cast<char>('a' + i)));
    fds[i] = plat::open_existing(dir.file(names[i]).c_str(), false);
    ASSERT_GE(fds[i], 0);
    maps[i] = plat::map_whole(fds[i], 2 * page);
    ASSERT_NE(maps[i], nullptr);
  }
  for (const char* name : names) ASSERT_EQ(::truncate(dir.file(name).c_str(), 10), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(maps[i][5], 'a' + i) << names[i];
    EXPECT_EQ(maps[i][page + 1], 0) << names[i];
  }
  for (int i = 0; i < 3; ++i) {
    plat::unmap_whole(maps[i], 2 * page);
    plat::close_file(fds[i]);
  }
}

TEST(DriverRun, StartLineReportsTheWorkRecordSize) {
  TempDir dir;
  write_file(dir.file("a"), "x");
  auto r = run_zinth(dir.path(), "a -v0");
  // Takes the first line with its line end. The expected size is that of this test's own WorkRec,
  // so test and program must be built from the same definition.
  EXPECT_EQ(r.out.substr(0, r.out.find("\r\n") + 2),
            "Beginning Zinth (CONSOLE APP.) with work memory of " + std::to_string(sizeof(WorkRec)) + " bytes.\r\n");
  EXPECT_EQ(after_start_line(r.out), "0000:0001 78                                               x\r\n");
}

TEST(DriverRun, LargeFileIsSeenWhole) {
  TempDir dir;
  // 4 GiB + 16 bytes: the dump goes on past 0xFFFFFFFF, the offset column
  // carries the high part, and the completion line shows the whole size.
  sparse_file(dir.file("big"), (off_t{1} << 32) + 16, std::string(20, 'Z'));
  auto r = run_zinth(dir.path(), "big -B4294967280");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(after_start_line(r.out),
            "Display: Offset, Hex, Ascii, Begin at 4294967280, End at END \r\n"
            "File [big], 4294967312 bytes.\r\n"
            "ffff:fff0 00 00 00 00 00 00 00 00  00 00 00 00 5A 5A 5A 5A ............ZZZZ\r\n"
            "0001:0000:0000 5A 5A 5A 5A 5A 5A 5A 5A  5A 5A 5A 5A 5A 5A 5A 5A ZZZZZZZZZZZZZZZZ\r\n"
            "Completed [big] = 4294967312 Bytes.\r\n");
}

TEST(DriverRun, BlockNearTheTopOfTheRangeDoesNotWrapToTheStart) {
  TempDir dir;
  sparse_file(dir.file("big"), (off_t{1} << 32) + 16, std::string(20, 'Z'));
  // pos + size passes 2^32: the block runs on past it instead of wrapping to
  // offset 0x10, which would make the rest of the dump start over from there.
  auto r = run_zinth(dir.path(), "big -B4294967280 -blocks:24 -v0");
  EXPECT_EQ(after_start_line(r.out),
            "ffff:fff0 00 00 00 00 00 00 00 00  00 00 00 00 5A 5A 5A 5A ............ZZZZ\r\n"
            "0001:0000:0008 5A 5A 5A 5A 5A 5A 5A 5A                          ZZZZZZZZ\r\n"
            "0001:0000:0010 5A 5A 5A 5A 5A 5A 5A 5A                          ZZZZZZZZ\r\n");
}

TEST(DriverRun, FileOfExactly4GiBLessOneIsNotCut) {
  TempDir dir;
  sparse_file(dir.file("edge"), 0xFFFFFFFFLL, "end");
  auto r = run_zinth(dir.path(), "edge -B4294967280 -v0");
  EXPECT_EQ(after_start_line(r.out), "ffff:ffff 00 00 00 00 00 00 00 00  00 00 00 00 65 6E 64    ............end\r\n");
}

TEST(DriverRun, FifoAndDeviceAreNullFilesAndTheRunGoesOn) {
  TempDir dir;
  // Nobody ever writes to this pipe, so a plain blocking open for reading would hang the run.
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  write_file(dir.file("a"), "A");
  // The ordinary file comes last, to show that the two before it did not end the run.
  auto r = run_zinth(dir.path(), "pipe /dev/null a");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(after_start_line(r.out),
            "Display: Offset, Hex, Ascii, Begin at 0, End at END \r\n"
            "WARNING: File [pipe] is NULL!\r\n"
            "WARNING: File [/dev/null] is NULL!\r\n"
            "File [a], 1 bytes.\r\n"
            "0000:0001 41                                               A\r\n"
            "Completed [a] = 1 Bytes.\r\n");
}

TEST(DriverRun, UnreadableFileIsReportedAndSkipped) {
  TempDir dir;
  write_file(dir.file("secret"), "s");
  ::chmod(dir.file("secret").c_str(), 0);
  ::chmod(dir.path().c_str(), 0755);
  // Root reads every file: run as nobody then.
  std::string as_user;
  if (::geteuid() == 0) {
    // Without setpriv there is no way here to give up root's rights, and root would read the file
    // in spite of its mode.
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "root reads every file";
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  auto r = run_zinth(dir.path(), "secret", "", as_user);
  // The shell gives 126 for a program it may not run and 127 for one it cannot find; neither says
  // anything about the file under test.
  if (r.code == 126 || r.code == 127) GTEST_SKIP() << "the binary is out of reach of user nobody";
  EXPECT_EQ(after_start_line(r.out),
            "Display: Offset, Hex, Ascii, Begin at 0, End at END \r\n"
            "WARNING: Open file [secret] FAILED!\r\n"
            "WARNING: Unable to OPEN file [secret]!\r\n");
}

TEST(DriverRun, InputFileIsNeverWritten) {
  TempDir dir;
  write_file(dir.file("in"), "keep me");
  ::chmod(dir.file("in").c_str(), 0444);
  struct stat before {};
  ::stat(dir.file("in").c_str(), &before);
  run_zinth(dir.path(), "in -v9");
  struct stat after {};
  ::stat(dir.file("in").c_str(), &after);
  EXPECT_EQ(read_file(dir.file("in")), "keep me");
  // The text alone would not show a rewrite with the same bytes, but that would change the
  // modification time.
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST(DriverRun, OutputFileMirrorsEverythingAfterTheSwitch) {
  TempDir dir;
  write_file(dir.file("a"), "AB");
  write_file(dir.file("o.txt"), "old contents that must go");
  auto r = run_zinth(dir.path(), "a -Oo.txt");
  EXPECT_EQ(r.code, 0);
  // The start line is printed before the switches are read, so it goes to standard output but is
  // not in the file; from there on the two are the same.
  std::string body =
      "Display: Offset, Hex, Ascii, Begin at 0, End at END \r\n"
      "File [a], 2 bytes.\r\n"
      "0000:0002 41 42                                            AB\r\n"
      "Completed [a] = 2 Bytes.\r\n";
  EXPECT_EQ(after_start_line(r.out), body);
  EXPECT_EQ(read_file(dir.file("o.txt")), body);

  // The plus sign appends instead of emptying the file. With -v0 the second run adds just its one
  // dump line.
  auto again = run_zinth(dir.path(), "a -O+o.txt -v0");
  EXPECT_EQ(read_file(dir.file("o.txt")), body + "0000:0002 41 42                                            AB\r\n");
}

// With the plus sign the file must already exist. Without it the file is created, but not the
// directories on its path. In both cases the message is all that is printed and the input is not
// dumped.
TEST(DriverRun, OutputFileThatCannotBeOpenedEndsTheRun) {
  TempDir dir;
  write_file(dir.file("a"), "A");
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"a -O+missing.txt", "ERROR: Could not Open output file [missing.txt]!\r\n"},
      {"a -Ono/such/dir/o.txt", "ERROR: Could not Create output file [no/such/dir/o.txt]!\r\n"},
  };
  for (const Case& c : cases) {
    auto r = run_zinth(dir.path(), c.args);
    EXPECT_EQ(r.code, 1) << c.args;
    EXPECT_EQ(after_start_line(r.out), c.message) << c.args;
  }
}

TEST(DriverRun, WithoutStandardOutputTheFileGetsEverythingWithPercentDoubled) {
  TempDir dir;
  write_file(dir.file("p"), "50%");
  // The shell closes standard output before the program starts, so the output file is all that is
  // left to write to. The doubling affects the text column and leaves the hex column as it is.
  auto r = run_zinth(dir.path(), "p -Oo.txt -v0", ">&-");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(read_file(dir.file("o.txt")), "0000:0003 35 30 25                                         50%%\r\n");
}

TEST(DriverRun, FullOutputFileIsDroppedAndStdoutGoesOn) {
  TempDir dir;
  write_file(dir.file("a"), "A");
  // Writes to /dev/full always fail for lack of space, while opening it works, so the failure
  // comes in the middle of the run.
  auto r = run_zinth(dir.path(), "a -O/dev/full -v0");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(after_start_line(r.out), "0000:0001 41                                               A\r\n");
}

TEST(DriverRun, SlashArgumentsAreSwitchesUnlessTheyArePaths) {
  TempDir dir;
  write_file(dir.file("a"), "A");
  // /v0 is a switch; the absolute path of the file is a name.
  auto r = run_zinth(dir.path(), "/v0 " + dir.file("a"));
  EXPECT_EQ(after_start_line(r.out), "0000:0001 41                                               A\r\n");
  auto q = run_zinth(dir.path(), "/? -v0");
  EXPECT_EQ(q.code, 0);
  EXPECT_NE(q.out.find("Usage   : Zinth [@]InputFile[s] [Switches]\r\n"), std::string::npos);
}

TEST(DriverRun, WildcardMatchNamedLikeAPatternIsNotExpandedAgain) {
  TempDir dir;
  write_file(dir.file("a*b"), "1");
  write_file(dir.file("a?c"), "2");
  // The quotes keep the shell from expanding the pattern, so the program does it. Both names hold
  // wildcard characters themselves, and each file must be dumped once.
  auto r = run_zinth(dir.path(), "'a*' -v0");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(after_start_line(r.out),
            "0000:0001 31                                               1\r\n"
            "0000:0001 32                                               2\r\n");
}

TEST(DriverRun, NonBlockingStandardOutputLosesNothing) {
  // A pipe left in non-blocking mode, read only after the pipe has filled up:
  // a write that would block is waited on, not taken as a failure.
  TempDir dir;
  // This makes 12,500 lines of 77 bytes, 962,500 in all, far more than a pipe holds by default on
  // Linux.
  write_file(dir.file("m"), std::string(200000, 'm'));
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  // The non-blocking flag belongs to the open pipe and not to the descriptor number, so the child
  // keeps it through fork and dup2. The read end is a separate one and still blocks.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    // The child leaves through _exit, so it never goes on to run the rest of the tests as a second
    // copy.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::execl(ZINTH_BINARY, "zinth", "m", "-v0", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  ::usleep(300 * 1000);
  std::string out;
  char buf[65536];
  // A read of 0 means that all write ends are closed, which is why the parent has closed its own
  // copy before this loop.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0);
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const size_t lines = 200000 / 16;
  // A full line is 10 characters of offset, 49 of hex, 16 of text and 2 for the line end. 200,000
  // divides by 16 without a rest, so there is no short line.
  EXPECT_EQ(after_start_line(out).size(), lines * 77);
  // The last line starts at 199,984, which is 0x30D30.
  EXPECT_EQ(out.substr(out.size() - 77),
            "0003:0d30 6D 6D 6D 6D 6D 6D 6D 6D  6D 6D 6D 6D 6D 6D 6D 6D mmmmmmmmmmmmmmmm\r\n");
}

}  // namespace
