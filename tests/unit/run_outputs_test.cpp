// Whole runs of the program: the files a run writes (the -O file, the derived
// files of the converters and the telephone list) never replace or grow a file
// it reads, and a write that fails leaves the old file whole and nothing else;
// the files a viewer opens by name beside its input are regular files only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_zinth.h"

namespace {

using testing_support::after_start_line;
using testing_support::read_file;
using testing_support::run_zinth;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kFixtures = ZINTH_FIXTURES;

std::string refusal(const std::string& name) {
  return "ERROR: Output file [" + name + "] is an input of this run: NOT written!\r\n";
}

// The names in a directory, its hidden files (the temporaries) included.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A binary P6 pixmap of width x height pixels.
std::string pixmap(int width, int height) {
  return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
         std::string(static_cast<size_t>(width) * height * 3, '\x41');
}

// The -O file is refused, with the derived-file message, whatever name reaches
// an input: the input itself, appended to, a hard or symbolic link, an input
// still to come (named, through -i, through a wildcard), a response file read
// before or still to come. The run goes on and prints to the console only.
TEST(OutputFileOfTheRun, NeverReplacesOrGrowsAnInput) {
  TempDir dir;
  const std::string text = "input text";
  write_file(dir.file("in.txt"), text);
  write_file(dir.file("args.rsp"), "in.txt\n");
  ASSERT_EQ(::link(dir.file("in.txt").c_str(), dir.file("hard.log").c_str()), 0);
  ASSERT_EQ(::symlink("in.txt", dir.file("soft.log").c_str()), 0);
  write_file(dir.file("outer.rsp"), "-v1\n@args.rsp\n");
  write_file(dir.file("loop.rsp"), "@loop2.rsp\n");
  write_file(dir.file("loop2.rsp"), "@loop.rsp\n");
  const std::string dump =
      "File [in.txt], 10 bytes.\r\n"
      "0000:000a 69 6E 70 75 74 20 74 65  78 74                   input text\r\n"
      "Completed [in.txt] = 10 Bytes.\r\n";
  struct Case {
    const char* args;
    const char* refused;
  } cases[] = {
      {"in.txt -Oin.txt", "in.txt"},          // the input itself
      {"in.txt -O+in.txt", "in.txt"},         // appended to
      {"in.txt -O./in.txt", "./in.txt"},      // by another path
      {"in.txt -Ohard.log", "hard.log"},      // a hard link to it
      {"in.txt -Osoft.log", "soft.log"},      // a symbolic link to it
      {"-Oin.txt in.txt", "in.txt"},          // an input still to come
      {"-O+in.txt in.txt", "in.txt"},         // appended to, still to come
      {"-Ohard.log -iin.txt", "hard.log"},    // named by -i, through a link
      {"-Oin.txt 'i*.txt'", "in.txt"},        // a match of a later wildcard
      {"@args.rsp -Oargs.rsp", "args.rsp"},   // a response file read before
      {"-Oargs.rsp @args.rsp", "args.rsp"},   // a response file still to come
      {"-Oin.txt @args.rsp", "in.txt"},       // named in a response file still to come
      {"-Ohard.log @outer.rsp", "hard.log"},  // named two response files down
  };
  for (const Case& c : cases) {
    write_file(dir.file("in.txt"), text);  // in place: the hard link stays
    write_file(dir.file("args.rsp"), "in.txt\n");
    auto r = run_zinth(dir.path(), std::string("-v1 ") + c.args);
    EXPECT_EQ(r.code, 0) << c.args;
    const std::string out = after_start_line(r.out);
    EXPECT_NE(out.find(refusal(c.refused)), std::string::npos) << c.args << "\n" << out;
    EXPECT_NE(out.find(dump), std::string::npos) << c.args << "\n" << out;
    EXPECT_EQ(read_file(dir.file("in.txt")), text) << c.args;
    EXPECT_EQ(read_file(dir.file("args.rsp")), "in.txt\n") << c.args;
  }
  // Response files that name each other are looked into once each: the look
  // ends, the input after them is seen, and the run then ends at the nesting.
  auto looped = run_zinth(dir.path(), "-v1 -Oin.txt @loop.rsp in.txt");
  EXPECT_EQ(looped.code, 1);
  EXPECT_NE(looped.out.find(refusal("in.txt")), std::string::npos) << looped.out;
  EXPECT_EQ(read_file(dir.file("in.txt")), text);
  // A name that is no input is written as before.
  auto r = run_zinth(dir.path(), "-v0 in.txt -Onew.log");
  EXPECT_EQ(read_file(dir.file("new.log")),
            "0000:000a 69 6E 70 75 74 20 74 65  78 74                   input text\r\n");
}

// An input that turns out to be the open -O file (a wildcard's match made by
// the -O file itself, a name in a response file read later, a DLL the import
// trail finds) is skipped with a message: the run never reads back what it
// writes.
TEST(OutputFileOfTheRun, IsSkippedAsALaterInput) {
  TempDir dir;
  write_file(dir.file("a.txt"), "A");
  write_file(dir.file("later.rsp"), "out.txt\n");
  write_file(dir.file("ring_main.exe"), read_file(kFixtures + "/executable/ring_main.exe"));
  write_file(dir.file("ring_a.dll"), read_file(kFixtures + "/executable/ring_a.dll"));
  struct Case {
    const char* args;
    const char* out;
    std::string skipped;
  } cases[] = {
      {"-Oout.txt '*.txt'", "out.txt", "out.txt"},
      {"-Oout.txt @later.rsp", "out.txt", "out.txt"},
      {"-Oout.txt -v0 -iout.txt", "out.txt", "out.txt"},
      {"-Oring_b.dll -exe:FC-D-O-T-M- ring_main.exe", "ring_b.dll", dir.file("ring_b.dll")},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.file(c.out));
    auto r = run_zinth(dir.path(), c.args);
    EXPECT_EQ(r.code, 0) << c.args;
    const std::string skipped = "ERROR: Input file [" + c.skipped + "] is the output file of this run: NOT read!\r\n";
    EXPECT_NE(r.out.find(skipped), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find("File [" + c.skipped + "], "), std::string::npos) << c.args;
    EXPECT_NE(read_file(dir.file(c.out)).find(skipped), std::string::npos) << c.args;
    std::filesystem::remove(dir.file(c.out));
  }
}

// Response files are inputs of the run: no derived file replaces one.
TEST(DerivedFilesOfTheRun, NeverReplaceAResponseFile) {
  TempDir dir;
  struct Case {
    const char* option;
    std::string input;
  } cases[] = {
      {"-ppm:", dir.file("in.ppm")},
      {"-gif:", kFixtures + "/gif/tiny87a.gif"},
      {"-rgb:", kFixtures + "/rgb/pil_grey.sgi"},
      {"-g -go", kFixtures + "/phonelist/basic.txt"},
  };
  write_file(dir.file("in.ppm"), pixmap(2, 1));
  for (const Case& c : cases) {
    const std::string rsp = c.input + "\n";
    write_file(dir.file("args.rsp"), rsp);
    auto r = run_zinth(dir.path(), std::string(c.option) + "args.rsp @args.rsp");
    // The SGI converter names the file made absolute.
    EXPECT_NE(r.out.find("args.rsp] is an input of this run: NOT written!\r\n"), std::string::npos) << c.option << "\n"
                                                                                                    << r.out;
    EXPECT_EQ(read_file(dir.file("args.rsp")), rsp) << c.option;
  }
}

// Past the file-size limit a write fails (the signal would end the run and
// leave the temporary): the old bitmap stays whole, no temporary is left, the
// failure is printed and the run goes on. The -O file stops there too, while
// the console still hears everything.
TEST(DerivedFilesOfTheRun, AWritePastTheFileSizeLimitFailsCleanly) {
  TempDir dir;
  write_file(dir.file("big.ppm"), pixmap(64, 64));  // a bitmap of 12,342 bytes
  write_file(dir.file("out.bmp"), "old bitmap");
  write_file(dir.file("big.bin"), std::string(4000, 'z'));  // a dump of some 20 KB
  const std::string cmd = "cd '" + dir.path() +
                          "' && (ulimit -f 8; '" ZINTH_BINARY
                          "' -ppm:out.bmp big.ppm -Olog.txt big.bin; echo $? >rc.txt) | tail -c 60 >tail.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(read_file(dir.file("rc.txt")), "0\n");
  EXPECT_EQ(read_file(dir.file("out.bmp")), "old bitmap");
  const std::string tail = read_file(dir.file("tail.txt"));
  EXPECT_TRUE(tail.ends_with("Completed [big.bin] = 4000 Bytes.\r\n")) << tail;
  EXPECT_LE(std::filesystem::file_size(dir.file("log.txt")), 8192u);
  EXPECT_EQ(names_in(dir.path()),
            (std::vector<std::string>{"big.bin", "big.ppm", "log.txt", "out.bmp", "rc.txt", "tail.txt"}));

  const std::string failed =
      "cd '" + dir.path() + "' && (ulimit -f 8; '" ZINTH_BINARY "' -ppm:out.bmp big.ppm) >stdout.txt; echo $? >rc.txt";
  ASSERT_EQ(std::system(failed.c_str()), 0);
  EXPECT_EQ(read_file(dir.file("rc.txt")), "0\n");
  EXPECT_NE(read_file(dir.file("stdout.txt")).find("FAILED to write file [out.bmp].\r\n"), std::string::npos);
  EXPECT_EQ(read_file(dir.file("out.bmp")), "old bitmap");
}

// Where no fresh file can be made beside the old one (a directory that may not
// be written, while the file itself may), the old file is never written in
// place: the output is refused with a message.
TEST(DerivedFilesOfTheRun, AreRefusedWhereNoFreshFileCanBeMade) {
  TempDir dir;
  const std::string locked = dir.file("locked");
  ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
  write_file(locked + "/in.ppm", pixmap(2, 1));
  write_file(locked + "/out.bmp", "old bitmap");
  ASSERT_EQ(::chmod((locked + "/out.bmp").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  // Root writes into every directory: run as nobody then.
  std::string as_user;
  if (::geteuid() == 0) {
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "root writes every directory";
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  } else {
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  }
  auto r = run_zinth(locked, "-ppm:out.bmp in.ppm", "", as_user);
  ::chmod(locked.c_str(), 0755);
  if (r.code == 126 || r.code == 127) GTEST_SKIP() << "the binary is out of reach of user nobody";
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("ERROR: No new file can be made beside [out.bmp]: NOT written!\r\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("FAILED to write file [out.bmp].\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(locked + "/out.bmp"), "old bitmap");
}

// A FIFO lying beside an input under the name of a file a viewer opens (the
// next cabinet of a set, a DLL of the import trail) is refused as no regular
// file, without waiting for a writer, and the run ends normally.
TEST(FilesBesideAnInput, AreRegularFilesOnly) {
  TempDir dir;
  for (const char* cab : {"disk1.cab", "disk2.cab"})
    write_file(dir.file(cab), read_file(kFixtures + "/cabinet/" + cab));
  write_file(dir.file("ring_main.exe"), read_file(kFixtures + "/executable/ring_main.exe"));
  write_file(dir.file("ring_a.dll"), read_file(kFixtures + "/executable/ring_a.dll"));
  ASSERT_EQ(::mkfifo(dir.file("disk3.cab").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(dir.file("ring_b.dll").c_str(), 0644), 0);
  struct Case {
    const char* args;
    std::string refusal;
  } cases[] = {
      {"-cab disk2.cab -v5", "ERROR: Unable to open [disk3.cab]!\r\n"},
      {"-exe:FC-D-O-T-M- ring_main.exe",
       "WARNING: File [" + dir.file("ring_b.dll") + "] is not a regular file: NOT read!\r\n"},
  };
  for (const Case& c : cases) {
    auto r = run_zinth(dir.path(), c.args, "", "timeout 20 ");
    EXPECT_EQ(r.code, 0) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.refusal), std::string::npos) << c.args << "\n" << r.out;
  }
}

// The names a shell makes of a pattern are all taken, however many.
TEST(InputNamesOfTheRun, AShellPatternOfThreeHundredNames) {
  TempDir dir;
  for (int i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.txt", i);
    write_file(dir.file(name), "x");
  }
  auto r = run_zinth(dir.path(), "-xoha *.txt");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.find("Too many"), std::string::npos);
  EXPECT_NE(r.out.find("Completed [f000.txt] = 1 Bytes.\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("Completed [f299.txt] = 1 Bytes.\r\n"), std::string::npos);
}

}  // namespace
