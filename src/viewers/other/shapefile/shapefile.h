// The -shp viewer: an ESRI shapefile listed shape by shape through shapelib.
// The input expander hands it the file's name before anything is mapped.
#pragma once

#include <string>
#include <vector>

// 1 after a complete listing, 0 when the shapefile cannot be opened (the
// file then goes on to the usual dispatch).
int shp_view(const char* path);

// Forgets the files the library held for the last input.
void shp_reset();

// The files the viewer opens for an input name: the shapes and the index
// named like it (its extension, if any, replaced), each in both cases of the
// extension, as the library tries them. A wildcard in the name stays one.
std::vector<std::string> shp_pair_names(const char* name);
