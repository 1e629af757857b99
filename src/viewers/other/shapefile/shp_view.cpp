// The shapefile listing: the file's type, count and bounds, then every shape
// with its bounds and vertices, part starts marked. shapelib reads the
// shapes from the mappings of its files; each index entry is checked against
// those same bytes before the library is asked for its shape. The walk hands
// each shape, decoded, to the text printer or to the JSON writer.
#include <shapefil.h>

#include <cinttypes>
#include <cstdio>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/other/shapefile/shapefile.h"
#include "viewers/other/shapefile/shp_hooks.h"
#include "viewers/other/shapefile/shp_index.h"
#include "viewers/other/shapefile/shp_json.h"
#include "viewers/other/shapefile/shp_lines.h"
#include "viewers/other/shapefile/shp_run.h"

namespace {

// The library reports damage on standard error: what the listing printed so
// far goes out first, so the two streams keep their order. In the JSON form
// the report is also a diagnostic of the document.
void library_error(const char* message) {
  out_flush();
  shp_run().library_hooks.Error(message);
  if (json_mode()) json().diagnostic(message != nullptr ? message : "");
}

SHPHandle open_shapefile(const char* path) {
  SASetupDefaultHooks(&shp_run().library_hooks);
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

void print_info(const ShpInfo& info) {
  const double* lo = info.min;
  const double* hi = info.max;
  out_message("Shapefile Type: %s   # of Shapes: %d\n\n", SHPTypeName(info.type), info.count);
  out_message("File Bounds: (%3.5f,%3.5f,%lg,%lg)\n         to  (%3.5f,%3.5f,%lg,%lg)\n", lo[0], lo[1], lo[2], lo[3],
              hi[0], hi[1], hi[2], hi[3]);
}

void print_shape(const ShpShape& shape) {
  const SHPObject& s = *shape.object;
  shp_print_shape({shape.index,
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

// A fault of a shape: the line printed, and the same text as a diagnostic
// at the offset of the .shp where its index entry says it lies.
void fault(uint64_t at, const char* text) {
  out_message("\n%s\n", text);
  if (json_mode()) json().diagnostic(at, text);
}

// One shape: its index entry checked, then read and handed on.
void list_shape(SHPHandle h, const ShapeIndex& index, int i, const ShxRecord& rec, ShpJson* sink) {
  char text[160];
  if (!index.inside_shp(rec)) {
    std::snprintf(text, sizeof text, "ERROR: Shape %d lies outside the file (offset %" PRIu64 ", %" PRIu64 " bytes)!",
                  i, rec.record_at(), rec.content_bytes());
    fault(rec.record_at(), text);
    return;
  }
  ShpShape shape;
  shape.index = i;
  shape.record = decode_shp_record_header(index.shapes(), rec.record_at());
  shape.object.reset(SHPReadObject(h, i));
  if (shape.object == nullptr) {
    std::snprintf(text, sizeof text, "ERROR: Unable to read Shape %d!", i);
    fault(rec.record_at(), text);
    return;
  }
  if (sink != nullptr)
    sink->shape(shape);
  else
    print_shape(shape);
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
  ShpInfo info;
  SHPGetInfo(h, &info.count, &info.type, info.min, info.max);
  ShpJson json_form;
  ShpJson* sink = nullptr;
  if (json_mode()) {
    sink = &json_form;
    sink->begin(decode_shp_file_header(index.shapes()), info);
  }
  print_info(info);
  for (int i = 0; i < info.count; ++i) {
    ShxRecord rec{};
    if (!index.entry(static_cast<uint64_t>(i), &rec)) {
      // (The index is another file: the diagnostic has no place in this one.)
      out_message("\nERROR: The index holds only %" PRIu64 " of %d shapes!\n", index.entries(), info.count);
      break;
    }
    list_shape(h, index, i, rec, sink);
  }
  if (sink != nullptr) sink->end(index);
  return 1;
}
