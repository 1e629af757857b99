// The shapefile listing of zinth against independent readers of the same
// files: shape types, counts, parts, part starts and every vertex against
// shapelib's own `shpdump`, and the shape count and the file's bounds against
// GDAL's `ogrinfo -al -so`.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run_zinth.h"

namespace {

using testing_support::command_output;

struct Vertex {
  bool part_start = false;
  std::vector<double> values;  // x, y and as many of z and m as shown
  std::string part;
};

struct Shape {
  std::string header;  // "Shape:N (TYPE)  nVertices=V, nParts=P"
  std::vector<Vertex> vertices;
};

struct Listing {
  std::string type_line;  // "Shapefile Type: TYPE   # of Shapes: N"
  std::vector<double> bounds;
  std::vector<Shape> shapes;
};

using testing_support::lines_of;

std::vector<double> numbers_in(const std::string& s, size_t from, size_t to) {
  std::vector<double> out;
  std::string inner = s.substr(from, to - from);
  std::istringstream in(inner);
  for (std::string part; std::getline(in, part, ',');) out.push_back(std::strtod(part.c_str(), nullptr));
  return out;
}

Listing parse(const std::string& text) {
  Listing l;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind("Shapefile Type:", 0) == 0) {
      l.type_line = line;
    } else if (line.rfind("File Bounds: (", 0) == 0 || line.rfind("         to  (", 0) == 0) {
      const size_t open = line.find('(');
      for (double v : numbers_in(line, open + 1, line.find(')'))) l.bounds.push_back(v);
    } else if (line.rfind("Shape:", 0) == 0) {
      l.shapes.push_back({line, {}});
    } else if (line.size() > 5 && line.rfind("   ", 0) == 0 && line[4] == ' ' && line[5] == '(' && !l.shapes.empty()) {
      Vertex v;
      v.part_start = line[3] == '+';
      const size_t close = line.find(')');
      v.values = numbers_in(line, 6, close);
      v.part = line.substr(close + 1);
      while (!v.part.empty() && v.part.back() == ' ') v.part.pop_back();
      while (!v.part.empty() && v.part.front() == ' ') v.part.erase(0, 1);
      l.shapes.back().vertices.push_back(v);
    }
  }
  return l;
}

const char* const kShapefiles[] = {"points",    "multipoint", "arcs",        "polygon",    "pointz",
                                   "arcm",      "polygonzm",  "multipointm", "ogr_points", "ogr_lines",
                                   "ogr_polys", "ogr_pointz", "ogr_linem",   "ogr_polyzm", "ogr_multipointz"};

class ShapefileFacts : public testing::TestWithParam<const char*> {};

TEST_P(ShapefileFacts, ShapesPartsAndVerticesAreShpdumps) {
  const std::string dir = ZINTH_FIXTURES "/shapefile/";
  const std::string name = std::string(GetParam()) + ".shp";
  const Listing ours = parse(command_output("cd " + dir + " && " ZINTH_BINARY " -shp " + name));
  const Listing theirs = parse(command_output("cd " + dir + " && shpdump " + name));
  ASSERT_FALSE(theirs.type_line.empty());
  EXPECT_EQ(ours.type_line, theirs.type_line);
  ASSERT_EQ(ours.bounds.size(), 8u);
  ASSERT_EQ(theirs.bounds.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(ours.bounds[i], theirs.bounds[i], 1e-5) << "bound " << i;
  ASSERT_EQ(ours.shapes.size(), theirs.shapes.size());
  for (size_t s = 0; s < ours.shapes.size(); ++s) {
    const Shape& a = ours.shapes[s];
    const Shape& b = theirs.shapes[s];
    EXPECT_EQ(a.header, b.header);
    ASSERT_EQ(a.vertices.size(), b.vertices.size()) << a.header;
    for (size_t j = 0; j < a.vertices.size(); ++j) {
      EXPECT_EQ(a.vertices[j].part_start, b.vertices[j].part_start) << a.header << " vertex " << j;
      EXPECT_EQ(a.vertices[j].part, b.vertices[j].part) << a.header << " vertex " << j;
      // shpdump shows z and m only where the type has them; zinth always.
      ASSERT_GE(a.vertices[j].values.size(), b.vertices[j].values.size());
      for (size_t k = 0; k < b.vertices[j].values.size(); ++k)
        EXPECT_NEAR(a.vertices[j].values[k], b.vertices[j].values[k], 1e-5) << a.header << " vertex " << j;
    }
  }
}

TEST_P(ShapefileFacts, CountAndExtentAreOgrinfos) {
  const std::string dir = ZINTH_FIXTURES "/shapefile/";
  const std::string name = std::string(GetParam()) + ".shp";
  const Listing ours = parse(command_output("cd " + dir + " && " ZINTH_BINARY " -shp " + name));
  const std::string info = command_output("cd " + dir + " && ogrinfo -al -so " + name + " 2>/dev/null");
  const size_t count_at = info.find("Feature Count: ");
  ASSERT_NE(count_at, std::string::npos) << info;
  const long count = std::strtol(info.c_str() + count_at + 15, nullptr, 10);
  EXPECT_NE(ours.type_line.find("# of Shapes: " + std::to_string(count)), std::string::npos) << ours.type_line;
  const size_t extent_at = info.find("Extent: (");
  ASSERT_NE(extent_at, std::string::npos);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(std::sscanf(info.c_str() + extent_at, "Extent: (%lf, %lf) - (%lf, %lf)", &x0, &y0, &x1, &y1), 4);
  ASSERT_EQ(ours.bounds.size(), 8u);
  EXPECT_NEAR(ours.bounds[0], x0, 1e-5);
  EXPECT_NEAR(ours.bounds[1], y0, 1e-5);
  EXPECT_NEAR(ours.bounds[4], x1, 1e-5);
  EXPECT_NEAR(ours.bounds[5], y1, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Shapefiles, ShapefileFacts, testing::ValuesIn(kShapefiles));

}  // namespace
