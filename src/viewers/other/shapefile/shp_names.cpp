// The names of the shapes and the index that the library opens for a name.
#include <shapefil.h>

#include "viewers/other/shapefile/shapefile.h"

#ifdef SHAPELIB_STAND_IN

// A build without the library opens no file by any name.
std::vector<std::string> shp_pair_names(const char*) { return {}; }

#else

std::vector<std::string> shp_pair_names(const char* name) {
  std::string base(name != nullptr ? name : "");
  // The extension is what follows the last '.' of the last path part.
  const size_t dot = base.find_last_of('.');
  const size_t cut = base.find_last_of("/\\");
  if (dot != std::string::npos && (cut == std::string::npos || dot > cut)) base.resize(dot);
  std::vector<std::string> names;
  for (const char* ext : {".shp", ".SHP", ".shx", ".SHX"}) names.push_back(base + ext);
  return names;
}

#endif
