// The shapefile listing: the file's type, count and bounds, then every shape
// with its bounds and vertices, part starts marked. shapelib reads the
// shapes from the mappings of its files; each index entry is checked against
// those same bytes before the library is asked for its shape.
#include <shapefil.h>

#include <cinttypes>

#include "kit/output.h"
#include "viewers/other/shapefile/shapefile.h"
#include "viewers/other/shapefile/shp_hooks.h"
#include "viewers/other/shapefile/shp_index.h"
#include "viewers/other/shapefile/shp_lines.h"

namespace {

// The library's default services, for its error report.
SAHooks g_library_hooks;

// The library reports damage on standard error: what the listing printed so
// far goes out first, so the two streams keep their order.
void library_error(const char* message) {
  out_flush();
  g_library_hooks.Error(message);
}

SHPHandle open_shapefile(const char* path) {
  SASetupDefaultHooks(&g_library_hooks);
  SAHooks hooks;
  shp_mapped_hooks(&hooks, library_error);
  return SHPOpenLL(path, "rb", &hooks);
}

// Closes the handle when the listing ends.
struct ShapefileGuard {
  SHPHandle h;
  ~ShapefileGuard() { SHPClose(h); }
};

double at_or_zero(const double* values, int j) { return values != nullptr ? values[j] : 0.0; }

void print_shape(int index, const SHPObject& s) {
  shp_print_shape({index,
                   SHPTypeName(s.nSHPType),
                   s.nVertices,
                   s.nParts,
                   {s.dfXMin, s.dfYMin, s.dfZMin, s.dfMMin},
                   {s.dfXMax, s.dfYMax, s.dfZMax, s.dfMMax}});
  int part = 1;
  for (int j = 0; j < s.nVertices; ++j) {
    const char* part_text = "";
    const char* marker = " ";
    if (j == 0 && s.nParts > 0) part_text = SHPPartTypeName(s.panPartType[0]);
    if (part < s.nParts && s.panPartStart[part] == j) {
      part_text = SHPPartTypeName(s.panPartType[part]);
      marker = "+";
      ++part;
    }
    shp_print_vertex(marker, s.padfX[j], s.padfY[j], at_or_zero(s.padfZ, j), at_or_zero(s.padfM, j), part_text);
  }
}

// One shape: its index entry checked, then read and printed.
void list_shape(SHPHandle h, const ShapeIndex& index, int i, const ShapeRecord& rec) {
  if (!index.inside_shp(rec)) {
    out_message("\nERROR: Shape %d lies outside the file (offset %" PRIu64 ", %" PRIu64 " bytes)!\n", i, rec.offset,
                rec.length);
    return;
  }
  SHPObject* shape = SHPReadObject(h, i);
  if (shape == nullptr) {
    out_message("\nERROR: Unable to read Shape %d!\n", i);
    return;
  }
  print_shape(i, *shape);
  SHPDestroyObject(shape);
}

}  // namespace

int shp_view(const char* path) {
  const ShpFilesScope files;  // outlives the handle
  SHPHandle h = open_shapefile(path);
  if (h == nullptr) {
    out_message("Unable to open:%s\n", path);
    return 0;
  }
  ShapefileGuard guard{h};
  ShapeIndex index;
  if (!index.open(files.shapes(), files.index())) {
    out_message("Unable to open:%s\n", path);
    return 0;
  }
  int count = 0;
  int type = 0;
  double lo[4] = {0, 0, 0, 0};
  double hi[4] = {0, 0, 0, 0};
  SHPGetInfo(h, &count, &type, lo, hi);
  out_message("Shapefile Type: %s   # of Shapes: %d\n\n", SHPTypeName(type), count);
  out_message("File Bounds: (%3.5f,%3.5f,%lg,%lg)\n         to  (%3.5f,%3.5f,%lg,%lg)\n", lo[0], lo[1], lo[2], lo[3],
              hi[0], hi[1], hi[2], hi[3]);
  for (int i = 0; i < count; ++i) {
    ShapeRecord rec{};
    if (!index.entry(static_cast<uint64_t>(i), &rec)) {
      out_message("\nERROR: The index holds only %" PRIu64 " of %d shapes!\n", index.entries(), count);
      break;
    }
    list_shape(h, index, i, rec);
  }
  return 1;
}
