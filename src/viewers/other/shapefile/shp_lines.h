// The vertex line of the shapefile listing, written straight into the output
// channel: "   %s (%3.5f,%3.5f, %lg, %lg) %s \n" with its numbers formatted
// by the shortest-path conversions of <charconv>, which give the same text as
// those printf conversions, several times faster.
#pragma once

#include <cstddef>

// The text of the vertex line, CR LF at its end, into dest (room for
// kShpVertexLineMax bytes and the part text); returns its end.
constexpr size_t kShpVertexLineMax = 1024;
char* shp_vertex_line(char* dest, const char* marker, double x, double y, double z, double m, const char* part);

// Prints the vertex line.
void shp_print_vertex(const char* marker, double x, double y, double z, double m, const char* part);
