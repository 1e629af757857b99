// The check made before shapelib is asked for a shape, on the fixtures: the
// index entries a .shx holds whole, the records that lie inside the .shp,
// and the file code that makes a file a shapefile.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "frame_run.h"
#include "viewers/other/shapefile/shapefile.h"
#include "viewers/other/shapefile/shp_index.h"
#include "viewers/other/shapefile/shp_lines.h"

namespace {

// Gives the path of a fixture, not its contents.
std::string fixture(const std::string& name) { return std::string(ZINTH_FIXTURES "/shapefile/") + name; }

// Opens the .shp and .shx of one base name; false when the pair is refused.
bool open_pair(ShapeIndex& index, const std::string& base) {
  return index.open(fixture(base + ".shp"), fixture(base + ".shx"));
}

TEST(ShapefileIndex, EntriesAreThoseTheIndexHoldsWhole) {
  const struct {
    const char* base;
    uint64_t entries;
  } cases[] = {
      {"polygon", 2}, {"points", 4}, {"bad/index_cut", 1}, {"bad/index_header_only", 0}, {"bad/index_more_entries", 5}};
  for (const auto& c : cases) {
    ShapeIndex index;
    ASSERT_TRUE(open_pair(index, c.base)) << c.base;
    EXPECT_EQ(index.entries(), c.entries) << c.base;
    ShxRecord rec{};
    // Entries count from 0, so the count itself is the first number refused: with 4 entries, entry
    // 4 fails and entry 3 is read.
    EXPECT_FALSE(index.entry(c.entries, &rec)) << c.base;
    // With no entries, entries - 1 would wrap round to the largest uint64_t.
    if (c.entries > 0) {
      EXPECT_TRUE(index.entry(c.entries - 1, &rec)) << c.base;
    }
  }
}

TEST(ShapefileIndex, ARecordMustLieInsideTheShapes) {
  ShapeIndex index;
  ASSERT_TRUE(open_pair(index, "polygon"));
  ShxRecord rec{};
  ASSERT_TRUE(index.entry(1, &rec));
  // record_at is the record's byte position in the .shp, while offset is the entry's own place in
  // the .shx: the 100-byte header plus one entry of 8 bytes gives 108.
  EXPECT_EQ(rec.record_at(), 320u);
  EXPECT_EQ(rec.offset, 108u);
  EXPECT_TRUE(index.inside_shp(rec));
  EXPECT_FALSE(index.inside_shp(320, 213));  // one byte too long
  EXPECT_FALSE(index.inside_shp(98, 4));     // inside the file header
  // The largest 32-bit word counts, doubled to bytes. Their sum, 17179869180, needs 64-bit
  // arithmetic; in 32 bits it would wrap to a smaller number.
  EXPECT_FALSE(index.inside_shp(2ull * 0xFFFFFFFFull, 2ull * 0xFFFFFFFFull));
  ShapeIndex past;
  ASSERT_TRUE(open_pair(past, "bad/index_more_entries"));
  // Reading an entry and finding its record are separate checks: entry 2 is held whole by the
  // index, yet what it points to lies outside the shapes.
  ASSERT_TRUE(past.entry(2, &rec));
  EXPECT_FALSE(past.inside_shp(rec));
  ShapeIndex cut;
  ASSERT_TRUE(open_pair(cut, "bad/shapes_cut"));
  ASSERT_TRUE(cut.entry(0, &rec));
  // The same index serves both checks: the first record is still whole in the shortened file, the
  // second is not.
  EXPECT_TRUE(cut.inside_shp(rec));
  ASSERT_TRUE(cut.entry(1, &rec));
  EXPECT_FALSE(cut.inside_shp(rec));
}

TEST(ShapefileIndex, AnIndexMayClaimNoMoreThanItHolds) {
  EXPECT_TRUE(shx_claim_fits(fixture("polygon.shx").c_str()));
  // Only the claim is weighed against the entries held. This index passes although, as tested
  // above, one of its entries points outside the shapes.
  EXPECT_TRUE(shx_claim_fits(fixture("bad/index_more_entries.shx").c_str()));
  EXPECT_FALSE(shx_claim_fits(fixture("bad/index_claims_more.shx").c_str()));
  EXPECT_FALSE(shx_claim_fits(fixture("bad/index_claims_huge.shx").c_str()));
  EXPECT_FALSE(shx_claim_fits(fixture("bad/index_header_only.shx").c_str()));  // a header, no entries
  EXPECT_FALSE(shx_claim_fits(fixture("bad/no_index.shx").c_str()));
}

TEST(ShapefileIndex, AFileWithoutTheCodeIsNoShapefile) {
  // Each refusal gets a fresh ShapeIndex, so no result can depend on an earlier open.
  ShapeIndex index;
  EXPECT_FALSE(open_pair(index, "bad/not_a_shapefile"));
  ShapeIndex empty;
  EXPECT_FALSE(open_pair(empty, "bad/empty"));
  ShapeIndex missing;
  EXPECT_FALSE(open_pair(missing, "bad/no_index"));
}

TEST(ShapefileView, ResultSaysWhetherTheFileWasListed) {
  // -1 is neither of the two results, so a call that never ran cannot pass for one.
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

// Doubles of every kind, the edges of the formats among them.
std::vector<double> printf_test_values() {
  // Picked for the turning points of %3.5f and %lg: 123456 keeps its digits under %lg while
  // 1234567 becomes 1.23457e+06, 999999.5 rounds up into 1e+06, 0.0000049999 rounds to 0.00000,
  // and -0.0 must keep its sign.
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.5,
                                1e-5,
                                1e-6,
                                123456.0,
                                1234567.0,
                                0.000012345,
                                99999.95,
                                999999.5,
                                2.5e-300,
                                1e300,
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_MIN,
                                DBL_TRUE_MIN,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::nan(""),
                                -std::nan(""),
                                170.123456789,
                                -33.25,
                                0.000005,
                                0.0000049999};
  // The fixed seed gives the same values in every run, so a failing i can be found again.
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    // Random bits taken as a double reach every exponent, NaNs included; memcpy carries the bits
    // over unchanged.
    uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
    // Values of ordinary coordinate size with three decimals, from -1000.000 to 999.999; a
    // remainder of 1234567 gives 234.567.
    values.push_back(static_cast<double>(static_cast<int64_t>(random() % 2000000) - 1000000) / 1000.0);
  }
  return values;
}

// The vertex line is the text that printf makes of its format, byte for byte.
TEST(ShapefileView, TheVertexLineIsThePrintfText) {
  const std::vector<double> values = printf_test_values();
  // shp_vertex_line is given no buffer size, so the room must suffice: DBL_MAX under %3.5f takes
  // 315 characters, and a line has two such fields.
  static char want[4096], got[4096];
  // The window moves by one value each time, so a value is tried in turn as m, z, y and x.
  for (size_t i = 0; i + 3 < values.size(); ++i) {
    const double x = values[i], y = values[i + 1], z = values[i + 2], m = values[i + 3];
    // The remainders by 2 and 3 repeat together every 6 steps, which covers each pairing of name
    // and marker.
    const char* part = i % 2 ? "Ring" : "";
    const char* marker = i % 3 ? " " : "+";
    // snprintf gives the reference text. shp_vertex_line returns the end of what it wrote, and the
    // test puts the terminating zero there.
    std::snprintf(want, sizeof want, "   %s (%3.5f,%3.5f, %lg, %lg) %s \r\n", marker, x, y, z, m, part);
    *shp_vertex_line(got, marker, x, y, z, m, part) = '\0';
    ASSERT_STREQ(got, want) << i;
  }
}

// So are the lines that head a shape.
TEST(ShapefileView, TheShapeHeadIsThePrintfText) {
  const std::vector<double> values = printf_test_values();
  // The smallest int is included because it has no positive counterpart, so negating it to print
  // the digits would overflow.
  const int counts[] = {0, 1, -1, 7, 123456789, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  static char want[8192], got[8192];
  for (size_t i = 0; i + 8 < values.size(); ++i) {
    const double* v = &values[i];
    // The shifts by 3 and 5 make the counts of one head differ, so swapped fields would show: at i
    // = 0 they are 0, 7 and the largest int.
    const ShapeHead h{counts[i % 7],       i % 2 ? "PolygonZ" : "Point", counts[(i + 3) % 7],
                      counts[(i + 5) % 7], {v[0], v[1], v[2], v[3]},     {v[4], v[5], v[6], v[7]}};
    std::snprintf(want, sizeof want,
                  "\r\nShape:%d (%s)  nVertices=%d, nParts=%d\r\n  Bounds:(%3.5f,%3.5f, %lg, %lg)\r\n"
                  "      to (%3.5f,%3.5f, %lg, %lg)\r\n",
                  h.index, h.type, h.vertices, h.parts, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    *shp_shape_lines(got, h) = '\0';
    ASSERT_STREQ(got, want) << i;
  }
}

}  // namespace
