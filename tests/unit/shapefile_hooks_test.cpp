// The file services handed to shapelib: reads, seeks and positions as stdio
// gives them, served from the mapping; writes and removals refused; only a
// regular file opened, and for reading only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kit/run_inputs.h"
#include "run_zinth.h"
#include "viewers/other/shapefile/shp_hooks.h"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

void ignore_message(const char*) {}

// The services, and the inputs they note forgotten at the end (the files of
// the test go away, and their inodes may serve later files).
struct Hooked {
  SAHooks hooks{};
  Hooked() { shp_mapped_hooks(&hooks, ignore_message); }
  ~Hooked() { run_inputs_reset(); }
  Hooked(const Hooked&) = delete;
  Hooked& operator=(const Hooked&) = delete;
};

TEST(ShapefileHooks, ReadsSeeksAndPositionsAsStdioGivesThem) {
  TempDir dir;
  const std::string name = dir.file("ten.shp");
  write_file(name, "0123456789");
  const Hooked h;
  SAFile f = h.hooks.FOpen(name.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  const SAOffset fail = ~SAOffset{0};
  const struct {
    const char* what;
    SAOffset seek;  // from where SEEK_SET / CUR / END puts it
    int whence;
    SAOffset seek_result;
    SAOffset size, count;  // then a read of count items of size bytes
    SAOffset items;        // the items counted
    const char* bytes;     // the bytes copied
    SAOffset pos;          // the position after it
  } cases[] = {
      {"whole items", 0, SEEK_SET, 0, 4, 2, 2, "01234567", 8},
      {"back from the position", static_cast<SAOffset>(-6), SEEK_CUR, 0, 1, 3, 3, "234", 5},
      {"forward from the position", 2, SEEK_CUR, 0, 1, 2, 2, "78", 9},
      {"a partial last item is copied, not counted", 0, SEEK_SET, 0, 4, 3, 2, "0123456789", 10},
      {"back from the end", static_cast<SAOffset>(-2), SEEK_END, 0, 1, 5, 2, "89", 10},
      {"past the end reads nothing", 20, SEEK_SET, 0, 1, 5, 0, "", 20},
      {"before the start is refused", static_cast<SAOffset>(-11), SEEK_END, fail, 1, 1, 0, "", 20},
      {"an unknown origin is refused", 0, 7, fail, 1, 1, 0, "", 20},
      {"items of no size", 0, SEEK_SET, 0, 0, 4, 0, "", 0},
      {"a count whose bytes overflow", 1, SEEK_SET, 0, 2, ~SAOffset{0} / 2 + 1, 4, "123456789", 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(h.hooks.FSeek(f, c.seek, c.whence), c.seek_result) << c.what;
    char buf[32];
    std::memset(buf, '.', sizeof buf);
    EXPECT_EQ(h.hooks.FRead(buf, c.size, c.count, f), c.items) << c.what;
    const size_t n = std::strlen(c.bytes);
    EXPECT_EQ(std::string(buf, n + 1), std::string(c.bytes) + ".") << c.what;
    EXPECT_EQ(h.hooks.FTell(f), c.pos) << c.what;
  }
  char byte = 'x';
  EXPECT_EQ(h.hooks.FWrite(&byte, 1, 1, f), 0u);
  EXPECT_EQ(h.hooks.FClose(f), 0);
  EXPECT_EQ(h.hooks.Remove(name.c_str()), -1);
  EXPECT_EQ(testing_support::read_file(name), "0123456789");
}

TEST(ShapefileHooks, OpensARegularFileForReadingOnly) {
  TempDir dir;
  write_file(dir.file("a.shp"), "shapes");
  write_file(dir.file("empty.shp"), "");
  ASSERT_EQ(mkfifo(dir.file("fifo.shp").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("dir.shp").c_str(), 0700), 0);
  const struct {
    const char* name;
    const char* access;
    bool opens;
  } cases[] = {
      {"a.shp", "rb", true},  {"empty.shp", "rb", true}, {"a.shp", "r+b", false},  {"a.shp", "rb+", false},
      {"a.shp", "wb", false}, {"fifo.shp", "rb", false}, {"dir.shp", "rb", false}, {"missing.shp", "rb", false},
  };
  const Hooked h;
  for (const auto& c : cases) {
    SAFile f = h.hooks.FOpen(dir.file(c.name).c_str(), c.access);
    EXPECT_EQ(f != nullptr, c.opens) << c.name << " " << c.access;
    if (f != nullptr) h.hooks.FClose(f);
  }
  EXPECT_EQ(testing_support::read_file(dir.file("a.shp")), "shapes");
}

}  // namespace
