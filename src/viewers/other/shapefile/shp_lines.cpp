// The vertex line, formatted without printf.
#include "viewers/other/shapefile/shp_lines.h"

#include <charconv>
#include <cstring>

#include "kit/output.h"

namespace {

constexpr size_t kNumberRoom = 400;  // "%3.5f" of the largest double: 309 digits, a point and 5 more

char* put_text(char* d, const char* text) {
  const size_t n = std::strlen(text);
  std::memcpy(d, text, n);
  return d + n;
}

// "%3.5f": every such text is wider than 3, so no padding is ever added.
char* put_fixed5(char* d, double v) { return std::to_chars(d, d + kNumberRoom, v, std::chars_format::fixed, 5).ptr; }

// "%lg": six significant digits, the shorter of the fixed and the exponent form.
char* put_g(char* d, double v) { return std::to_chars(d, d + kNumberRoom, v, std::chars_format::general, 6).ptr; }

// "%d".
char* put_int(char* d, int v) { return std::to_chars(d, d + kNumberRoom, v).ptr; }

// "(%3.5f,%3.5f, %lg, %lg)": x, y, z and m.
char* put_bounds(char* d, const double* xyzm) {
  *d++ = '(';
  d = put_fixed5(d, xyzm[0]);
  *d++ = ',';
  d = put_fixed5(d, xyzm[1]);
  d = put_text(d, ", ");
  d = put_g(d, xyzm[2]);
  d = put_text(d, ", ");
  d = put_g(d, xyzm[3]);
  *d++ = ')';
  return d;
}

}  // namespace

char* shp_vertex_line(char* d, const char* marker, double x, double y, double z, double m, const char* part) {
  d = put_text(d, "   ");
  d = put_text(d, marker);
  d = put_text(d, " (");
  d = put_fixed5(d, x);
  *d++ = ',';
  d = put_fixed5(d, y);
  d = put_text(d, ", ");
  d = put_g(d, z);
  d = put_text(d, ", ");
  d = put_g(d, m);
  d = put_text(d, ") ");
  d = put_text(d, part);
  return put_text(d, " \r\n");
}

char* shp_shape_lines(char* d, const ShapeHead& h) {
  d = put_text(d, "\r\nShape:");
  d = put_int(d, h.index);
  d = put_text(d, " (");
  d = put_text(d, h.type);
  d = put_text(d, ")  nVertices=");
  d = put_int(d, h.vertices);
  d = put_text(d, ", nParts=");
  d = put_int(d, h.parts);
  d = put_text(d, "\r\n  Bounds:");
  d = put_bounds(d, h.min);
  d = put_text(d, "\r\n      to ");
  d = put_bounds(d, h.max);
  return put_text(d, "\r\n");
}

void shp_print_shape(const ShapeHead& h) {
  if (out_discarded()) return;
  char* d = out_reserve(kShpShapeLinesMax + std::strlen(h.type));
  out_commit(shp_shape_lines(d, h));
}

void shp_print_vertex(const char* marker, double x, double y, double z, double m, const char* part) {
  if (out_discarded()) return;
  char* d = out_reserve(kShpVertexLineMax + std::strlen(part) + std::strlen(marker));
  out_commit(shp_vertex_line(d, marker, x, y, z, m, part));
}
