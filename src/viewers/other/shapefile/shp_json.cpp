// The JSON form of a shapefile: "header" (the main file header of the .shp
// under its published field names), "info" (the shape type, count and bounds
// as the library reports them), "shapes" (each with its record header, the
// library's type, bounds as [x, y, z, m], parts and vertices with the
// values their type stores) and "index"
// (the .shx records that the file holds whole).
#include "viewers/other/shapefile/shp_json.h"

#include "kit/json.h"

namespace {

void xyzm(JsonOut& j, const char* name, double x, double y, double z, double m) {
  j.key(name);
  j.begin_array();
  j.real(x);
  j.real(y);
  j.real(z);
  j.real(m);
  j.end_array();
}

double at_or_zero(const double* values, int k) { return values != nullptr ? values[k] : 0.0; }

void header(JsonOut& j, const ShpFileHeader& h) {
  j.key("header");
  j.begin_object();
  j.field("offset", h.offset);
  j.field("FileCode", h.FileCode);
  j.field("FileLength", h.FileLength);
  j.field("Version", h.Version);
  j.field("ShapeType", h.ShapeType);
  j.field_real("Xmin", h.Xmin);
  j.field_real("Ymin", h.Ymin);
  j.field_real("Xmax", h.Xmax);
  j.field_real("Ymax", h.Ymax);
  j.field_real("Zmin", h.Zmin);
  j.field_real("Zmax", h.Zmax);
  j.field_real("Mmin", h.Mmin);
  j.field_real("Mmax", h.Mmax);
  j.end_object();
}

void parts(JsonOut& j, const SHPObject& s) {
  j.key("parts");
  j.begin_array();
  for (int p = 0; p < s.nParts; ++p) {
    j.begin_object();
    j.field("start", s.panPartStart[p]);
    j.field("type", s.panPartType[p]);
    j.field_text("type_name", SHPPartTypeName(s.panPartType[p]));
    j.end_object();
  }
  j.end_array();
}

// The measures a shape type stores beside x and y: z and m for the Z types
// and the multipatch, m for the M types, none for the plain ones (by the
// published shape type codes).
enum class Axes { XY, XYM, XYZM };
constexpr int kZTypes[] = {11, 13, 15, 18, 31};  // PointZ, PolyLineZ, PolygonZ, MultiPointZ, MultiPatch
constexpr int kMTypes[] = {21, 23, 25, 28};      // PointM, PolyLineM, PolygonM, MultiPointM
Axes axes_of(int type) {
  for (int t : kZTypes)
    if (t == type) return Axes::XYZM;
  for (int t : kMTypes)
    if (t == type) return Axes::XYM;
  return Axes::XY;
}
constexpr const char* kAxesNames[] = {"xy", "xym", "xyzm"};

// A shape's bounds and each vertex as the values its type stores: [x, y],
// [x, y, m] or [x, y, z, m].
void bounds(JsonOut& j, const char* name, Axes axes, double x, double y, double z, double m) {
  j.key(name);
  j.begin_array();
  j.real(x);
  j.real(y);
  if (axes == Axes::XYZM) j.real(z);
  if (axes != Axes::XY) j.real(m);
  j.end_array();
}

void vertices(JsonOut& j, const SHPObject& s) {
  const Axes axes = axes_of(s.nSHPType);
  j.key("vertices");
  j.begin_array();
  for (int v = 0; v < s.nVertices; ++v) {
    j.begin_array();
    j.real(s.padfX[v]);
    j.real(s.padfY[v]);
    if (axes == Axes::XYZM) j.real(at_or_zero(s.padfZ, v));
    if (axes != Axes::XY) j.real(at_or_zero(s.padfM, v));
    j.end_array();
  }
  j.end_array();
}

}  // namespace

void ShpJson::begin(const ShpFileHeader& h, const ShpInfo& info) {
  JsonOut& j = json();
  j.take("shp");
  header(j, h);
  j.key("info");
  j.begin_object();
  j.field("ShapeType", info.type);
  j.field_text("type_name", SHPTypeName(info.type));
  j.field("shapes", info.count);
  xyzm(j, "min", info.min[0], info.min[1], info.min[2], info.min[3]);
  xyzm(j, "max", info.max[0], info.max[1], info.max[2], info.max[3]);
  j.end_object();
  j.key("shapes");
  j.begin_array();
}

void ShpJson::shape(const ShpShape& shape) {
  JsonOut& j = json();
  const SHPObject& s = *shape.object;
  j.begin_object();
  j.field("index", shape.index);
  j.field("offset", shape.record.offset);
  j.field("RecordNumber", shape.record.RecordNumber);
  j.field("ContentLength", shape.record.ContentLength);
  j.field("ShapeType", s.nSHPType);
  j.field_text("type_name", SHPTypeName(s.nSHPType));
  j.field("nVertices", s.nVertices);
  j.field("nParts", s.nParts);
  const Axes axes = axes_of(s.nSHPType);
  j.field_text("axes", kAxesNames[static_cast<int>(axes)]);
  bounds(j, "min", axes, s.dfXMin, s.dfYMin, s.dfZMin, s.dfMMin);
  bounds(j, "max", axes, s.dfXMax, s.dfYMax, s.dfZMax, s.dfMMax);
  parts(j, s);
  vertices(j, s);
  j.end_object();
}

void ShpJson::end(const ShapeIndex& index) {
  JsonOut& j = json();
  j.end_array();
  j.key("index");
  j.begin_array();
  for (uint64_t i = 0; i < index.entries(); ++i) {
    ShxRecord rec;
    if (!index.entry(i, &rec)) break;
    j.begin_object();
    j.field("offset", rec.offset);
    j.field("Offset", rec.Offset);
    j.field("ContentLength", rec.ContentLength);
    j.end_object();
  }
  j.end_array();
}
