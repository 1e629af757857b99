// The DVD project list viewer against files and directories that the test
// makes itself, with fixed times: the existence, size and date columns, the
// exact-name lookup, the date in local time, the column widths that last for
// the whole run, and the sources kept as inputs of the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/input.h"
#include "frame_run.h"
#include "run_zinth.h"
#include "time_zone.h"
#include "viewers/other/sonic/sonic_parts.h"

namespace {

using testing_support::TempDir;

// Writes small project files and the media they name, then checks the table that the viewer prints
// for them. Some tests start the zinth binary in a temporary directory and compare its output;
// others call the viewer inside the test process, where the time zone and the width state can be
// reached. File times are set explicitly, so the date columns can be compared as fixed text.
// Column widths carry over between files of one run, which makes the order of files within a run
// matter.
std::string u32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// A 36-byte header of signature, 28 filler bytes and entry count, then two texts per entry, each
// behind its 32-bit length with no terminator or padding. An entry of clip.mpg and Video takes 4 +
// 8 + 4 + 5 = 21 bytes.
std::string project(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string s = u32(0xBB00BB00u) + std::string(28, 'x') + u32(static_cast<uint32_t>(entries.size()));
  for (const auto& [path, text] : entries)
    s += u32(static_cast<uint32_t>(path.size())) + path + u32(static_cast<uint32_t>(text.size())) + text;
  return s;
}

// Seconds since 1970 of a UTC calendar time.
time_t utc(int year, int month, int day, int hour, int minute) {
  // struct tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever TZ
  // says, so the files get the same times on every machine.
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return timegm(&t);
}

void set_time(const std::string& path, time_t when) {
  // Access and modification time get the same value, with no fraction of a second.
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  // A failed assertion leaves only this helper, not the calling test, and needs a function that
  // returns void.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void make_file(const std::string& path, off_t size, time_t when) {
  testing_support::write_file(path, "");
  // Extending the empty file gives it the wanted size without writing the data. The time must be
  // set after this, because changing the size updates the modification time.
  ASSERT_EQ(truncate(path.c_str(), size), 0);
  set_time(path, when);
}

class SonicTree : public ::testing::Test {
 protected:
  void SetUp() override {
    make_file(dir.file("clip.mpg"), 1234567, utc(2010, 1, 1, 12, 5));
    // The star is part of the name. With a file cxd beside it, a lookup that took names as
    // patterns would also find something for c?d, which does not exist.
    make_file(dir.file("a*b"), 5, utc(1999, 12, 31, 23, 59));
    make_file(dir.file("cxd"), 7, utc(2001, 2, 3, 4, 5));
    ASSERT_EQ(mkdir(dir.file("menus").c_str(), 0755), 0);
    // Nothing may be created inside menus after this, or the directory's time would change; the
    // project files go into its parent.
    set_time(dir.file("menus"), utc(2011, 2, 3, 4, 5));
  }
  // Built anew for each test, as the fixture object is, and removed with it.
  TempDir dir;
};

TEST_F(SonicTree, FilesAndDirectoriesShowTheirTypeSizeAndDate) {
  testing_support::write_file(dir.file("p.son"), project({{"clip.mpg", "Video"},
                                                          {"menus", "Menu folder"},
                                                          {"missing.mpg", "Gone"},
                                                          {"a*b", "Stars are letters"},
                                                          {"c?d", "No pattern"}}));
  // The binary runs inside the directory, so the bare names in the list resolve there, and
  // run_zinth sets TZ to UTC to match the times made above.
  const auto r = testing_support::run_zinth(dir.path(), "-sonic p.son");
  EXPECT_EQ(r.code, 0);
  const std::string want =
      "Signature (0xbb00bb00) looks good, with 5 entries...\r\n"
      "File has 5 entries...\r\n"
      "SOURCE       TYPE  SIZE (if file)   DATE     TIME\r\n"
      "clip.mpg     [FIL]       1,234,567  01/01/10 12:05\r\n"
      "menus        [DIR]                  03/02/11 04:05\r\n"
      "missing.mpg  NOT FOUND!\r\n"
      "a*b          [FIL]               5  31/12/99 23:59\r\n"
      "c?d          NOT FOUND!\r\n"
      "Completed [p.son] = 153 Bytes.\r\n";
  // Only the end of the output is compared, because the start line varies with the build. The size
  // check keeps the subtraction below from wrapping.
  ASSERT_GE(r.out.size(), want.size());
  EXPECT_EQ(r.out.substr(r.out.size() - want.size()), want) << r.out;
}

TEST_F(SonicTree, TheSecondTextsShowInTheirColumnAtVerbosity9) {
  testing_support::write_file(dir.file("p.son"), project({{"clip.mpg", "Video"}, {"menus", "Menu folder"}}));
  // The second column is as wide as its longest text, Menu folder with 11 characters, so Video is
  // padded to match.
  const auto r = testing_support::run_zinth(dir.path(), "-v9 -sonic p.son");
  EXPECT_NE(r.out.find("SOURCE    TYPE  SIZE (if file)   DATE     TIME\r\n"
                       "clip.mpg Video       [FIL]       1,234,567  01/01/10 12:05\r\n"
                       "menus    Menu folder [DIR]                  03/02/11 04:05\r\n"),
            std::string::npos)
      << r.out;
}

// A source the list names is an input of the run: a derived file of the same
// run (a bitmap converted after the list) does not replace it.
TEST_F(SonicTree, ASourceOfTheListIsNeverReplaced) {
  testing_support::write_file(dir.file("p.son"), project({{"cxd", "Video"}}));
  testing_support::write_file(dir.file("in.ppm"), "P6\n1 1\n255\nabc");
  const auto r = testing_support::run_zinth(dir.path(), "-sonic -ppm:cxd p.son in.ppm");
  EXPECT_NE(r.out.find("ERROR: Output file [cxd] is an input of this run: NOT written!\r\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(testing_support::read_file(dir.file("cxd")), std::string(7, '\0'));
}

// Sets TZ for the scope of a test and puts the old value back.
using testing_support::Zone;

TEST_F(SonicTree, TheDateIsInLocalTime) {
  // POSIX zone strings count hours west of UTC as positive, so -2 lies to the east and 12:05
  // becomes 14:05. The line is printed in this process because run_zinth would force UTC.
  Zone zone("XYZ-2");  // two hours east of UTC
  const std::string path = dir.file("clip.mpg");
  const std::string out = testing_support::printed([&] { sonic_entry_line(path.c_str(), ""); });
  EXPECT_EQ(out, path + "  [FIL]       1,234,567  01/01/10 14:05\r\n");
}

TEST(Sonic, WidthsLastForTheRunAndAreCappedForPadding) {
  const std::string longer = project({{std::string(300, 'p'), "t"}});
  const std::string shorter = project({{"Q:\\x", "t"}});
  const std::string out = testing_support::printed([&] {
    gpWork->gbSonic = 1;
    for (const std::string* p : {&longer, &shorter}) {
      fuzz::InputFile file(reinterpret_cast<const uint8_t*>(p->data()), p->size());
      dispatch_file(file.view());
    }
    EXPECT_EQ(sonic_run().giSonicPathWidth, 300u);
  });
  // The short path is padded to 271 columns, not 300.
  EXPECT_NE(out.find("\r\nQ:\\x" + std::string(271 - 4, ' ') + "  NOT FOUND!\r\n"), std::string::npos) << out;
  // A new run starts from no width at all.
  const std::string fresh = testing_support::printed([&] {
    gpWork->gbSonic = 1;
    fuzz::InputFile file(reinterpret_cast<const uint8_t*>(shorter.data()), shorter.size());
    dispatch_file(file.view());
  });
  EXPECT_NE(fresh.find("\r\nQ:\\x  NOT FOUND!\r\n"), std::string::npos) << fresh;
}

TEST(Sonic, EveryCutOfAListFailsWithOneErrorAndNeverReadsPastIt) {
  const std::string whole = project({{"Q:\\a.mpg", "Video"}, {"Q:\\bb.mpg", "Audio"}});
  // Starts right after the 36-byte header, so each cut still announces two entries and lacks part
  // of them. The whole list has 79 bytes, and a cut at 57, where the first entry is complete, must
  // fail like the others.
  for (size_t n = 36; n < whole.size(); ++n) {
    const std::string cut = whole.substr(0, n);
    const std::string out = testing_support::printed([&] {
      gpWork->gbSonic = 1;
      // The view is given the cut length, so the bytes of the full list are not there to fall back
      // on.
      fuzz::InputFile file(reinterpret_cast<const uint8_t*>(cut.data()), cut.size());
      dispatch_file(file.view());
    });
    size_t errors = 0;
    for (size_t at = out.find("ERROR:"); at != std::string::npos; at = out.find("ERROR:", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << n << "\n" << out;
    EXPECT_NE(out.find("WARNING: This does NOT appear to be a SONIC DVD project file!"), std::string::npos) << n;
  }
}

}  // namespace
