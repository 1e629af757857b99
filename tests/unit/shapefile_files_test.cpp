// The files the shapefile viewer opens by name beside its input: they are
// inputs of the run, which no file the run writes may replace, and only
// regular files are read, so a FIFO or a device never holds the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "run_zinth.h"
#include "viewers/other/shapefile/shapefile.h"

namespace {

using testing_support::read_file;
using testing_support::run_zinth;
using testing_support::TempDir;
using testing_support::write_file;

const char kRefused[] = "is an input of this run: NOT written!";

std::string fixture(const std::string& name) { return read_file(std::string(ZINTH_FIXTURES "/") + name); }

// A directory holding the point shapefile as pts.shp and pts.shx, and a PPM
// picture that -ppm: converts to a bitmap.
void lay_out(const TempDir& dir) {
  write_file(dir.file("pts.shp"), fixture("shapefile/points.shp"));
  write_file(dir.file("pts.shx"), fixture("shapefile/points.shx"));
  write_file(dir.file("pic.ppm"), fixture("ppm/edge_2x1.ppm"));
}

TEST(ShapefileFiles, ABitmapNamedLikeTheShapesOrTheIndexIsRefused) {
  const struct {
    const char* args;
    const char* target;  // the name the bitmap is given
    bool refused;        // else the bitmap is written there
  } cases[] = {
      {"-shp pts.shp pic.ppm -ppm:pts.shx", "pts.shx", true},    // the index the listing read
      {"-shp pts.shx pic.ppm -ppm:pts.shp", "pts.shp", true},    // the shapes, beside an index named as the input
      {"-shp pic.ppm pts.shp -ppm:pts.shx", "pts.shx", true},    // the index of an input still to come
      {"-shp pic.ppm 'p?s.shp' -ppm:pts.shx", "pts.shx", true},  // ... named by a wildcard
      {"-shp pic.ppm pts.shp -ppm:pts.SHX", "pts.SHX", false},   // a name of the pair that names no file
      {"pic.ppm pts.shp -ppm:pts.shx", "pts.shx", false},        // without -shp the index is read by no one
  };
  for (const auto& c : cases) {
    TempDir dir;
    lay_out(dir);
    const std::string before = read_file(dir.file(c.target));
    const testing_support::RunResult r = run_zinth(dir.path(), c.args, "2>/dev/null");
    EXPECT_EQ(r.out.find(kRefused) != std::string::npos, c.refused) << c.args << "\n" << r.out;
    EXPECT_EQ(read_file(dir.file(c.target)) == before, c.refused) << c.args;
  }
}

// A run that ends within the time given prints what it printed; one that is
// held past it is killed, and `timeout` ends with 124.
testing_support::RunResult run_briefly(const std::string& dir, const std::string& args) {
  return run_zinth(dir, args, "2>/dev/null", "timeout 10 ");
}

TEST(ShapefileFiles, AFifoOrADeviceNeverHoldsTheRun) {
  const struct {
    const char* what;
    const char* fifo;    // made a FIFO (nullptr: none)
    const char* device;  // made a link to /dev/zero (nullptr: none)
    const char* input;
    const char* said;  // the line that tells why the pair is not read
  } cases[] = {
      // A stream given as the input is read by the dispatch, never by name.
      {"a FIFO as the input", "pts.shp", nullptr, "pts.shp",
       "WARNING: [pts.shp] is a pipe or device: -shp reads named files only!\r\n"},
      {"a FIFO as the index beside the input", "pts.shx", nullptr, "pts.shp", "Unable to open:pts.shp\r\n"},
      {"a FIFO as the shapes beside an index named as the input", "pts.shp", nullptr, "pts.shx",
       "Unable to open:pts.shx\r\n"},
      {"a device as the index", nullptr, "pts.shx", "pts.shp", "Unable to open:pts.shp\r\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    lay_out(dir);
    if (c.fifo != nullptr) {
      ASSERT_EQ(unlink(dir.file(c.fifo).c_str()), 0);
      ASSERT_EQ(mkfifo(dir.file(c.fifo).c_str(), 0600), 0);
    }
    if (c.device != nullptr) {
      ASSERT_EQ(unlink(dir.file(c.device).c_str()), 0);
      ASSERT_EQ(symlink("/dev/zero", dir.file(c.device).c_str()), 0);
    }
    const testing_support::RunResult r = run_briefly(dir.path(), std::string("-shp ") + c.input);
    EXPECT_EQ(r.code, 0) << c.what;
    // The pair does not open, and the input goes on to the usual dispatch.
    EXPECT_NE(r.out.find(c.said), std::string::npos) << c.what << r.out;
    EXPECT_EQ(r.out.find("Shapefile Type:"), std::string::npos) << c.what;
  }
}

TEST(ShapefileFiles, ThePairIsNamedAsTheLibraryNamesIt) {
  const struct {
    const char* name;
    const char* base;
  } cases[] = {
      {"dir/pts.shp", "dir/pts"}, {"dir/pts.SHX", "dir/pts"},   {"pts", "pts"},
      {"d.x/pts", "d.x/pts"},     {"d.x\\pts.dbf", "d.x\\pts"}, {"dir/*.shp", "dir/*"},
  };
  for (const auto& c : cases) {
    const std::string b(c.base);
    EXPECT_EQ(shp_pair_names(c.name), (std::vector<std::string>{b + ".shp", b + ".SHP", b + ".shx", b + ".SHX"}))
        << c.name;
  }
}

}  // namespace
