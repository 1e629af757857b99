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

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::command_output;

// One vertex line as parsed. The number of values depends on what the printing program shows, so
// two readings of the same vertex may differ in length.
struct Vertex {
  bool part_start = false;
  std::vector<double> values;  // x, y and as many of z and m as shown
  std::string part;
};

struct Shape {
  // Kept as whole text, so one string comparison covers the shape's number, type and both counts.
  std::string header;  // "Shape:N (TYPE)  nVertices=V, nParts=P"
  std::vector<Vertex> vertices;
};

struct Listing {
  std::string type_line;  // "Shapefile Type: TYPE   # of Shapes: N"
  // Four numbers of the minimum, then four of the maximum: x lies at 0 and 4, y at 1 and 5. A
  // complete listing gives eight.
  std::vector<double> bounds;
  std::vector<Shape> shapes;
};

using testing_support::lines_of;

// Splits the text from `from` up to, but not including, `to` at the commas. strtod skips leading
// blanks, so "1.5, 2" gives 1.5 and 2. A piece that is no number counts as 0, and an empty range
// gives an empty vector.
std::vector<double> numbers_in(const std::string& s, size_t from, size_t to) {
  std::vector<double> out;
  std::string inner = s.substr(from, to - from);
  std::istringstream in(inner);
  for (std::string part; std::getline(in, part, ',');) out.push_back(std::strtod(part.c_str(), nullptr));
  return out;
}

// Both programs' listings go through the same rules. Line order matters, since a vertex is added
// to the last shape header seen. Lines of no known form are passed over, among them a shape's own
// "      to (" line: it is indented less than the file's, and its sixth character is a blank where
// a vertex has its bracket.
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
      // The columns are fixed: the marker at 3, the bracket at 5, the numbers from 6. So "   +
      // (1.0,2.0, 0, 0) Ring " gives part_start true, the values 1, 2, 0 and 0, and the part
      // "Ring".
      Vertex v;
      v.part_start = line[3] == '+';
      const size_t close = line.find(')');
      v.values = numbers_in(line, 6, close);
      // What follows the bracket is trimmed at both ends, so padding never counts as a difference;
      // a vertex without a part name ends up with an empty string.
      v.part = line.substr(close + 1);
      while (!v.part.empty() && v.part.back() == ' ') v.part.pop_back();
      while (!v.part.empty() && v.part.front() == ' ') v.part.erase(0, 1);
      l.shapes.back().vertices.push_back(v);
    }
  }
  return l;
}

// Base names inside the shapefile fixtures directory; the tests add ".shp" themselves. A name
// added here goes through every parameterised test below.
const char* const kShapefiles[] = {"points",    "multipoint", "arcs",        "polygon",    "pointz",
                                   "arcm",      "polygonzm",  "multipointm", "ogr_points", "ogr_lines",
                                   "ogr_polys", "ogr_pointz", "ogr_linem",   "ogr_polyzm", "ogr_multipointz"};

class ShapefileFacts : public testing::TestWithParam<const char*> {};

TEST_P(ShapefileFacts, ShapesPartsAndVerticesAreShpdumps) {
  const std::string dir = ZINTH_FIXTURES "/shapefile/";
  const std::string name = std::string(GetParam()) + ".shp";
  // The command changes into the directory first, so both programs get the bare file name. If a
  // command fails to start, its output is empty and so is the listing parsed from it.
  const Listing ours = parse(command_output("cd " + dir + " && " ZINTH_BINARY " -shp " + name));
  const Listing theirs = parse(command_output("cd " + dir + " && shpdump " + name));
  // Checked first, because without shpdump's output there would be nothing to compare with.
  ASSERT_FALSE(theirs.type_line.empty());
  EXPECT_EQ(ours.type_line, theirs.type_line);
  // The sizes are asserted, not just expected, because the loop below indexes all eight numbers in
  // both vectors.
  ASSERT_EQ(ours.bounds.size(), 8u);
  ASSERT_EQ(theirs.bounds.size(), 8u);
  // Both sides are numbers read back from printed text, so they are compared within a tolerance
  // and not bit for bit.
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
      // Runs over shpdump's values only: where it shows x and y and zinth four numbers, just the
      // first two are compared. The assertion above keeps the index inside zinth's vector.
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
  // 15 is the length of "Feature Count: ", so the parse starts at the number and stops at the
  // first character that is no digit.
  const long count = std::strtol(info.c_str() + count_at + 15, nullptr, 10);
  EXPECT_NE(ours.type_line.find("# of Shapes: " + std::to_string(count)), std::string::npos) << ours.type_line;
  const size_t extent_at = info.find("Extent: (");
  ASSERT_NE(extent_at, std::string::npos);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // All four conversions must succeed, or some of the corners would keep their initial 0.
  ASSERT_EQ(std::sscanf(info.c_str() + extent_at, "Extent: (%lf, %lf) - (%lf, %lf)", &x0, &y0, &x1, &y1), 4);
  ASSERT_EQ(ours.bounds.size(), 8u);
  // The extent has only x and y, so the z and m bounds at 2, 3, 6 and 7 are left out here.
  EXPECT_NEAR(ours.bounds[0], x0, 1e-5);
  EXPECT_NEAR(ours.bounds[1], y0, 1e-5);
  EXPECT_NEAR(ours.bounds[4], x1, 1e-5);
  EXPECT_NEAR(ours.bounds[5], y1, 1e-5);
}

// The JSON form against shpdump: the type, the count and the bounds, each
// shape's type, counts, part starts and names and every vertex; the main file
// header agrees with the library's account, and each shape's record lies where
// the index says.
TEST_P(ShapefileFacts, JsonShapesAreShpdumps) {
  const std::string dir = ZINTH_FIXTURES "/shapefile/";
  const std::string name = std::string(GetParam()) + ".shp";
  const Listing theirs = parse(command_output("cd " + dir + " && shpdump " + name));
  const std::string out = command_output("cd " + dir + " && " ZINTH_BINARY " -json -shp " + name);
  // The JSON object is the first line of the output. If there is no line end, find gives npos and
  // substr takes the whole text.
  const rapidjson::Document doc = testing_support::parse_json(out.substr(0, out.find('\n')));
  ASSERT_TRUE(doc.IsObject());
  ASSERT_STREQ(doc["format"].GetString(), "shp");
  const rapidjson::Value& info = doc["info"];
  // The text line is rebuilt from the JSON fields, so its spacing must match shpdump's exactly,
  // down to the three blanks before the "#".
  EXPECT_EQ("Shapefile Type: " + std::string(info["type_name"].GetString()) +
                "   # of Shapes: " + std::to_string(info["shapes"].GetInt()),
            theirs.type_line);
  ASSERT_EQ(theirs.bounds.size(), 8u);
  // The JSON keeps two arrays of four where the listing has one run of eight: for i = 1, min[1]
  // meets bounds[1] and max[1] meets bounds[5].
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(info["min"][static_cast<rapidjson::SizeType>(i)].GetDouble(), theirs.bounds[i], 1e-5);
    EXPECT_NEAR(info["max"][static_cast<rapidjson::SizeType>(i)].GetDouble(), theirs.bounds[4 + i], 1e-5);
  }
  const rapidjson::Value& header = doc["header"];
  EXPECT_EQ(header["FileCode"].GetUint(), 9994u);
  EXPECT_EQ(header["ShapeType"].GetInt(), info["ShapeType"].GetInt());
  EXPECT_NEAR(header["Xmin"].GetDouble(), theirs.bounds[0], 1e-5);
  EXPECT_NEAR(header["Ymax"].GetDouble(), theirs.bounds[5], 1e-5);

  const rapidjson::Value& shapes = doc["shapes"];
  const rapidjson::Value& index = doc["index"];
  // Both sizes must agree before the loop, which uses one s for the shapes, the index and
  // shpdump's shapes.
  ASSERT_EQ(shapes.Size(), theirs.shapes.size());
  ASSERT_EQ(index.Size(), theirs.shapes.size());
  for (rapidjson::SizeType s = 0; s < shapes.Size(); ++s) {
    const rapidjson::Value& a = shapes[s];
    const Shape& b = theirs.shapes[s];
    EXPECT_EQ("Shape:" + std::to_string(a["index"].GetInt()) + " (" + a["type_name"].GetString() + ")  nVertices=" +
                  std::to_string(a["nVertices"].GetInt()) + ", nParts=" + std::to_string(a["nParts"].GetInt()),
              b.header);
    // The index counts in 16-bit words and the shape's offset in bytes: an Offset of 50 means byte
    // 100, right after the file header.
    EXPECT_EQ(a["offset"].GetUint64(), index[s]["Offset"].GetUint64() * 2);
    EXPECT_EQ(a["ContentLength"].GetUint(), index[s]["ContentLength"].GetUint());
    // Record numbers in the file start at 1, while s starts at 0.
    EXPECT_EQ(a["RecordNumber"].GetUint(), s + 1);
    const rapidjson::Value& vertices = a["vertices"];
    ASSERT_EQ(vertices.Size(), b.vertices.size()) << b.header;
    // The part list is spread out to one entry per vertex, the form in which shpdump shows it.
    // Vertices where no part starts keep false and an empty name.
    std::vector<bool> starts(vertices.Size(), false);
    std::vector<std::string> names(vertices.Size());
    const rapidjson::Value& parts = a["parts"];
    for (rapidjson::SizeType p = 0; p < parts.Size(); ++p) {
      const int at = parts[p]["start"].GetInt();
      // A start outside the vertices, as a shape without any would have, must not index the
      // vectors.
      if (at < 0 || static_cast<size_t>(at) >= vertices.Size()) continue;
      // The first part gets its name but no "+": parts starting at 0 and 5 mark only vertex 5, yet
      // name both.
      starts[static_cast<size_t>(at)] = p > 0;
      names[static_cast<size_t>(at)] = parts[p]["type_name"].GetString();
    }
    // The values the type stores, as x, y, z and m (0 where it stores none,
    // as shpdump shows them).
    const std::string axes = a["axes"].GetString();
    for (rapidjson::SizeType j = 0; j < vertices.Size(); ++j) {
      EXPECT_EQ(starts[j], b.vertices[j].part_start) << b.header << " vertex " << j;
      EXPECT_EQ(names[j], b.vertices[j].part) << b.header << " vertex " << j;
      const rapidjson::Value& v = vertices[j];
      ASSERT_EQ(v.Size(), axes.size()) << b.header;
      // Puts the stored values into fixed places. With "xym" the vertex has three values and m is
      // the last, so {x, y, m} becomes {x, y, 0, m}; with "xy" both z and m are 0. The size check
      // above keeps these reads inside the array.
      const double xyzm[4] = {v[0].GetDouble(), v[1].GetDouble(), axes == "xyzm" ? v[2].GetDouble() : 0.0,
                              axes == "xy" ? 0.0 : v[v.Size() - 1].GetDouble()};
      for (size_t k = 0; k < b.vertices[j].values.size() && k < 4; ++k)
        EXPECT_NEAR(xyzm[k], b.vertices[j].values[k], 1e-5) << b.header << " vertex " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapefiles, ShapefileFacts, testing::ValuesIn(kShapefiles));

}  // namespace
