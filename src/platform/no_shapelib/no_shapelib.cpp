// The stand-in for shapelib in a build without it: no shapefile ever opens,
// and the first attempt of a run says why through the library's error hook
// (standard error, as shapelib reports its own failures).
#include <cstdio>

#include "shapefil.h"

namespace {

void report(const char* message) {
  std::fputs(message, stderr);
  std::fputs("\n", stderr);
}

}  // namespace

void SASetupDefaultHooks(SAHooks* psHooks) {
  *psHooks = SAHooks{};
  psHooks->Error = report;
}

SHPHandle SHPOpenLL(const char*, const char*, const SAHooks* psHooks) {
  static bool g_told = false;
  if (!g_told && psHooks != nullptr && psHooks->Error != nullptr) {
    g_told = true;
    psHooks->Error("NOTE: This build of zinth has no shapefile library: -shp shows shapefiles as hex dumps.");
  }
  return nullptr;
}

void SHPClose(SHPHandle) {}

void SHPGetInfo(SHPHandle, int* pnEntities, int* pnShapeType, double*, double*) {
  if (pnEntities != nullptr) *pnEntities = 0;
  if (pnShapeType != nullptr) *pnShapeType = 0;
}

SHPObject* SHPReadObject(SHPHandle, int) { return nullptr; }

void SHPDestroyObject(SHPObject*) {}

const char* SHPTypeName(int) { return "UnknownShapeType"; }

const char* SHPPartTypeName(int) { return "UnknownPartType"; }
