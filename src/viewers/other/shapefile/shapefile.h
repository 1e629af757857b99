// The -shp viewer: an ESRI shapefile listed shape by shape through shapelib.
// The input expander hands it the file's name before anything is mapped.
#pragma once

// 1 after a complete listing, 0 when the shapefile cannot be opened (the
// file then goes on to the usual dispatch).
int shp_view(const char* path);
