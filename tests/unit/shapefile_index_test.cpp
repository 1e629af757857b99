// The check made before shapelib is asked for a shape, on the fixtures: the
// index entries a .shx holds whole, the records that lie inside the .shp,
// and the file code that makes a file a shapefile.
#include <gtest/gtest.h>

#include <string>

#include "frame_run.h"
#include "viewers/other/shapefile/shapefile.h"
#include "viewers/other/shapefile/shp_index.h"

namespace {

std::string fixture(const std::string& name) { return std::string(ZINTH_FIXTURES "/shapefile/") + name; }

bool open_pair(ShapeIndex& index, const std::string& base) {
  return index.open(fixture(base + ".shp"), fixture(base + ".shx"));
}

TEST(ShapefileIndex, EntriesAreThoseTheIndexHoldsWhole) {
  const struct {
    const char* base;
    uint64_t entries;
  } cases[] = {{"polygon", 2}, {"points", 4}, {"bad/index_cut", 1}, {"bad/index_header_only", 0},
               {"bad/index_more_entries", 5}};
  for (const auto& c : cases) {
    ShapeIndex index;
    ASSERT_TRUE(open_pair(index, c.base)) << c.base;
    EXPECT_EQ(index.entries(), c.entries) << c.base;
    ShapeRecord rec{};
    EXPECT_FALSE(index.entry(c.entries, &rec)) << c.base;
    if (c.entries > 0) {
      EXPECT_TRUE(index.entry(c.entries - 1, &rec)) << c.base;
    }
  }
}

TEST(ShapefileIndex, ARecordMustLieInsideTheShapes) {
  ShapeIndex index;
  ASSERT_TRUE(open_pair(index, "polygon"));
  ShapeRecord rec{};
  ASSERT_TRUE(index.entry(1, &rec));
  EXPECT_EQ(rec.offset, 320u);
  EXPECT_TRUE(index.inside_shp(rec));
  EXPECT_FALSE(index.inside_shp({320, 213}));  // one byte too long
  EXPECT_FALSE(index.inside_shp({98, 4}));     // inside the file header
  EXPECT_FALSE(index.inside_shp({2ull * 0xFFFFFFFFull, 2ull * 0xFFFFFFFFull}));
  ShapeIndex past;
  ASSERT_TRUE(open_pair(past, "bad/index_more_entries"));
  ASSERT_TRUE(past.entry(2, &rec));
  EXPECT_FALSE(past.inside_shp(rec));
  ShapeIndex cut;
  ASSERT_TRUE(open_pair(cut, "bad/shapes_cut"));
  ASSERT_TRUE(cut.entry(0, &rec));
  EXPECT_TRUE(cut.inside_shp(rec));
  ASSERT_TRUE(cut.entry(1, &rec));
  EXPECT_FALSE(cut.inside_shp(rec));
}

TEST(ShapefileIndex, AFileWithoutTheCodeIsNoShapefile) {
  ShapeIndex index;
  EXPECT_FALSE(open_pair(index, "bad/not_a_shapefile"));
  ShapeIndex empty;
  EXPECT_FALSE(open_pair(empty, "bad/empty"));
  ShapeIndex missing;
  EXPECT_FALSE(open_pair(missing, "bad/no_index"));
}

TEST(ShapefileView, ResultSaysWhetherTheFileWasListed) {
  int listed = -1, refused = -1;
  const std::string out = testing_support::printed([&] {
    listed = shp_view(fixture("pointz.shp").c_str());
    refused = shp_view(fixture("bad/no_index.shp").c_str());
  });
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(refused, 0);
  EXPECT_NE(out.find("Shapefile Type: PointZ   # of Shapes: 2\r\n"), std::string::npos);
  EXPECT_NE(out.find("Unable to open:" + fixture("bad/no_index.shp") + "\r\n"), std::string::npos);
}

}  // namespace
