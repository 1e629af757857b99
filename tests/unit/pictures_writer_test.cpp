// The bitmap writer: the stored headers of the 24-bit layout, and the derived
// file that refuses to replace an input of the run and never leaves half a
// file under its final name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cmdline/arguments.h"
#include "frame_run.h"
#include "platform/platform.h"
#include "run_zinth.h"
#include "viewers/pictures/bmp_writer.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

using testing_support::printed;

// Directory order is unspecified, so the names are sorted before they meet a literal list. Every
// entry counts, which is how a stray temporary file would be noticed.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(BitmapWriter, TwentyFourBitHeaders) {
  uint8_t h[kBitmapHeadersSize];
  // Width 2, height 3, 24 bytes of pixel data: a row is 6 bytes padded to 8, times 3 rows. The 24
  // at byte 28 is the bit depth; the one at byte 34 is this data size.
  encode_bmp24_headers(h, 2, 3, 24);
  const uint8_t want[kBitmapHeadersSize] = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // 54 + 8 x 3
                                            40,  0,   0,  0, 2, 0, 0, 0, 3, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,
                                            24,  0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(h, want, sizeof want), 0);
  // Three bytes a pixel, rounded up to a multiple of 4: 3 becomes 4, 6 becomes 8, and 12 stays.
  EXPECT_EQ(bmp24_stride(1), 4u);
  EXPECT_EQ(bmp24_stride(2), 8u);
  EXPECT_EQ(bmp24_stride(4), 12u);
  // 54 header bytes plus one row of 8. In the next two cases a size or width that cannot be stored
  // comes back as 0.
  EXPECT_EQ(bmp24_file_size(2, 1), 62u);
  EXPECT_EQ(bmp24_file_size(1, 0x40000000u), 0u);  // past the 32-bit size field
  EXPECT_EQ(bmp24_file_size(0x80000000u, 1), 0u);  // past the signed width
}

TEST(BitmapWriter, AbsoluteNames) {
  // Empty and "." parts vanish and ".." takes the part before it away; at the root there is
  // nothing to take, so "/.." stays "/".
  EXPECT_EQ(absolute_name("/a/./b//c/../d.bmp"), "/a/b/d.bmp");
  EXPECT_EQ(absolute_name("/.."), "/");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // In the root directory the prefix must be empty, or the expected name would start with two
  // slashes.
  EXPECT_EQ(absolute_name("./x.bmp"), std::string(cwd == std::string("/") ? "" : cwd) + "/x.bmp");
}

// Writes "NEW" to `name` through a derived file while `input` is the file at
// hand; returns whether it was committed.
bool write_new(const std::string& name, const std::string& input, bool* refused, std::string* out) {
  // Stays false unless open, write and commit all succeed, since the chain below stops at the
  // first failure.
  bool ok = false;
  *out = printed([&] {
    FileView fv{};
    fv.hFile = plat::open_existing(input.c_str(), false);
    // Local to the body, so its destructor has run by the time printed() returns; callers then see
    // the directory in its final state.
    DerivedFile f;
    ok = f.open(name.c_str(), &fv) && f.write("NEW", 3) && f.commit();
    *refused = f.refused();
    plat::close_file(fv.hFile);
  });
  return ok;
}

TEST(BitmapWriter, AnInputIsNeverReplacedWhateverNameReachesIt) {
  TempDir dir;
  const std::string in = dir.file("in.ppm");
  write_file(in, "P6 input");
  // The target is relative and resolves against the directory of the link, not the current one.
  ASSERT_EQ(symlink("in.ppm", dir.file("link.bmp").c_str()), 0);
  // A hard link has a path of its own that no resolving leads back to in.ppm; only the identity of
  // the file gives it away.
  ASSERT_EQ(link(in.c_str(), dir.file("hard.bmp").c_str()), 0);
  // Four routes to one file: its own name, a symbolic link, a hard link and a path with a "."
  // part.
  for (const std::string& name : {in, dir.file("link.bmp"), dir.file("hard.bmp"), dir.path() + "/./in.ppm"}) {
    bool refused = false;
    std::string out;
    EXPECT_FALSE(write_new(name, in, &refused, &out)) << name;
    EXPECT_TRUE(refused) << name;
    // The message carries the name as the caller spelled it, not the resolved one.
    EXPECT_EQ(out, "ERROR: Output file [" + name + "] is an input of this run: NOT written!\r\n");
    EXPECT_EQ(read_file(in), "P6 input");
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"hard.bmp", "in.ppm", "link.bmp"}));
}

TEST(BitmapWriter, InputsStillToComeAndInputsSeenBeforeAreKept) {
  TempDir dir;
  write_file(dir.file("a.ppm"), "a");
  write_file(dir.file("b.bmp"), "b");
  write_file(dir.file("c.bmp"), "c");
  std::string out = printed([&] {
    run_inputs_reset();
    // c.bmp was an input before the file at hand.
    FileView seen{};
    seen.hFile = plat::open_existing(dir.file("c.bmp").c_str(), false);
    note_run_input(&seen);
    plat::close_file(seen.hFile);
    // b.bmp comes later, named through a wildcard.
    add_input_name((dir.path() + "/b.*").c_str());
    FileView fv{};
    fv.hFile = plat::open_existing(dir.file("a.ppm").c_str(), false);
    DerivedFile f;
    EXPECT_FALSE(f.open(dir.file("b.bmp").c_str(), &fv));
    EXPECT_FALSE(f.open(dir.file("c.bmp").c_str(), &fv));
    EXPECT_TRUE(f.open(dir.file("d.bmp").c_str(), &fv));
    EXPECT_TRUE(f.write("d", 1) && f.commit());
    plat::close_file(fv.hFile);
    run_inputs_reset();
  });
  EXPECT_EQ(read_file(dir.file("b.bmp")), "b");
  EXPECT_EQ(read_file(dir.file("c.bmp")), "c");
  EXPECT_EQ(read_file(dir.file("d.bmp")), "d");
  EXPECT_NE(out.find("[" + dir.file("b.bmp") + "]"), std::string::npos);
  EXPECT_NE(out.find("[" + dir.file("c.bmp") + "]"), std::string::npos);
}

TEST(BitmapWriter, ReplacesAnOldFileWholeAndFollowsLinks) {
  TempDir dir;
  write_file(dir.file("in.ppm"), "input");
  write_file(dir.file("old.bmp"), "OLD CONTENT");
  ASSERT_EQ(symlink("old.bmp", dir.file("to_old.bmp").c_str()), 0);
  // Starts as true, so a later false proves that write_new() really stored the answer.
  bool refused = true;
  std::string out;
  // Three bytes go over eleven; if the old file were overwritten in place without being cut, its
  // tail would show in the comparison.
  EXPECT_TRUE(write_new(dir.file("old.bmp"), dir.file("in.ppm"), &refused, &out));
  EXPECT_FALSE(refused);
  EXPECT_EQ(read_file(dir.file("old.bmp")), "NEW");
  write_file(dir.file("old.bmp"), "OLD");
  EXPECT_TRUE(write_new(dir.file("to_old.bmp"), dir.file("in.ppm"), &refused, &out));
  EXPECT_EQ(read_file(dir.file("old.bmp")), "NEW");
  // lstat looks at the link itself; stat would follow it and report old.bmp.
  struct stat st;
  ASSERT_EQ(lstat(dir.file("to_old.bmp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link stays a link
  // No temporary file is left beside them.
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.ppm", "old.bmp", "to_old.bmp"}));
}

TEST(BitmapWriter, AReplacedFileKeepsItsMode) {
  TempDir dir;
  write_file(dir.file("in.ppm"), "input");
  write_file(dir.file("private.bmp"), "OLD");
  // Narrower than the mode a new file usually gets, so 0600 afterwards must have been carried over
  // from the old file.
  ASSERT_EQ(chmod(dir.file("private.bmp").c_str(), 0600), 0);
  bool refused = true;
  std::string out;
  EXPECT_TRUE(write_new(dir.file("private.bmp"), dir.file("in.ppm"), &refused, &out));
  struct stat st;
  ASSERT_EQ(stat(dir.file("private.bmp").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions with setuid, setgid and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(read_file(dir.file("private.bmp")), "NEW");
}

TEST(BitmapWriter, AnUncommittedFileLeavesTheOldOneAndNoTrace) {
  TempDir dir;
  write_file(dir.file("old.bmp"), "OLD");
  printed([&] {
    DerivedFile f;
    // There is no commit in this body: f is destroyed at its end with data pending, and that must
    // discard the new content.
    ASSERT_TRUE(f.open(dir.file("old.bmp").c_str(), nullptr));
    std::vector<uint8_t> big(3u << 20, 7);  // more than one buffer: part of it reaches the disk
    ASSERT_TRUE(f.write(big.data(), big.size()));
  });
  EXPECT_EQ(read_file(dir.file("old.bmp")), "OLD");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"old.bmp"}));
}

TEST(BitmapWriter, ADeviceIsWrittenInPlace) {
  bool ok = false;
  printed([&] {
    DerivedFile f;
    // A null view means there is no file at hand to compare with. The check of the file type below
    // would catch a device replaced by a regular file.
    ok = f.open("/dev/null", nullptr) && f.write("x", 1) && f.commit();
  });
  EXPECT_TRUE(ok);
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(BitmapWriter, AFailedWriteIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  bool wrote = true, committed = true;
  printed([&] {
    DerivedFile f;
    ASSERT_TRUE(f.open("/dev/full", nullptr));
    std::vector<uint8_t> big(2u << 20, 1);
    // /dev/full fails each write with "no space". Buffering decides whether write() or commit()
    // meets the error first, so the test accepts either one reporting it.
    wrote = f.write(big.data(), big.size());
    committed = f.commit();
  });
  EXPECT_FALSE(wrote && committed);
}

}  // namespace

// A file that an earlier viewer took (here the image dump, which comes before
// the PPM converter) is an input of the run all the same: a bitmap named like
// it is refused and the file stays as it was.
TEST(DerivedFilesOfTheRun, AFileTakenByAnotherViewerIsNeverReplaced) {
  testing_support::TempDir dir;
  const std::string dll = testing_support::read_file(ZINTH_FIXTURES "/executable/tiny32.dll");
  // Without this guard a missing fixture would let the last comparison hold between two empty
  // strings.
  ASSERT_FALSE(dll.empty());
  testing_support::write_file(dir.file("a.dll"), dll);
  testing_support::write_file(dir.file("b.ppm"), testing_support::read_file(ZINTH_FIXTURES "/ppm/edge_2x1.ppm"));
  const testing_support::RunResult r = testing_support::run_zinth(dir.path(), "a.dll b.ppm -lib -ppm:a.dll");
  EXPECT_NE(r.out.find("is an input of this run: NOT written!"), std::string::npos) << r.out;
  // Compared inside EXPECT_TRUE, so a failure does not print the binary content.
  EXPECT_TRUE(testing_support::read_file(dir.file("a.dll")) == dll);
}
