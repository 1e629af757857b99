// The JSON form of a shapefile: the main file header, what the library
// reports of the file, every shape with its record header, parts and
// vertices, and the index records, written as the walk hands them on.
#pragma once

#include "viewers/other/shapefile/shp_index.h"
#include "viewers/other/shapefile/shp_records.h"

class ShpJson {
 public:
  // Takes the file and writes the header and the library's account; opens
  // the shapes.
  void begin(const ShpFileHeader& header, const ShpInfo& info);
  void shape(const ShpShape& shape);
  // Closes the shapes and writes the index records.
  void end(const ShapeIndex& index);
};
