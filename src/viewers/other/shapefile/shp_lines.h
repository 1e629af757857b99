// The lines of the shapefile listing, written straight into the output
// channel: the vertex line "   %s (%3.5f,%3.5f, %lg, %lg) %s \n", and the
// three lines that head a shape, "\nShape:%d (%s)  nVertices=%d, nParts=%d\n
//   Bounds:(%3.5f,%3.5f, %lg, %lg)\n      to (%3.5f,%3.5f, %lg, %lg)\n", with
// their numbers formatted by the conversions of <charconv>, which give the
// same text as those printf conversions, several times faster.
#pragma once

#include <cstddef>

// The text of the vertex line, CR LF at its end, into dest (room for
// kShpVertexLineMax bytes and the part text); returns its end.
constexpr size_t kShpVertexLineMax = 1024;
char* shp_vertex_line(char* dest, const char* marker, double x, double y, double z, double m, const char* part);

// Prints the vertex line.
void shp_print_vertex(const char* marker, double x, double y, double z, double m, const char* part);

// What heads a shape: its index, type name, counts, and its minimum and
// maximum x, y, z and m.
struct ShapeHead {
  int index;
  const char* type;
  int vertices, parts;
  double min[4], max[4];
};

// The head lines, a CR LF before and after them, into dest (room for
// kShpShapeLinesMax bytes and the type name); returns their end.
constexpr size_t kShpShapeLinesMax = 2048;
char* shp_shape_lines(char* dest, const ShapeHead& head);

// Prints the head lines.
void shp_print_shape(const ShapeHead& head);
