// The part of shapelib's interface that the shapefile viewer uses, for a
// build that has no shapelib (the Windows build: Debian has no mingw-w64
// build of it). Every shapefile fails to open, with one line that says why,
// so -shp leaves each file to the hex dump.
#pragma once

// Tells the viewer that no shapefile, and so no file beside one, is opened.
#define SHAPELIB_STAND_IN 1

typedef int* SAFile;
typedef unsigned long SAOffset;

typedef struct {
  SAFile (*FOpen)(const char* filename, const char* access);
  SAOffset (*FRead)(void* p, SAOffset size, SAOffset nmemb, SAFile file);
  SAOffset (*FWrite)(void* p, SAOffset size, SAOffset nmemb, SAFile file);
  SAOffset (*FSeek)(SAFile file, SAOffset offset, int whence);
  SAOffset (*FTell)(SAFile file);
  int (*FFlush)(SAFile file);
  int (*FClose)(SAFile file);
  int (*Remove)(const char* filename);
  void (*Error)(const char* message);
  double (*Atof)(const char* str);
} SAHooks;

typedef struct SHPInfo* SHPHandle;

typedef struct tagSHPObject {
  int nSHPType;
  int nShapeId;
  int nParts;
  int* panPartStart;
  int* panPartType;
  int nVertices;
  double* padfX;
  double* padfY;
  double* padfZ;
  double* padfM;
  double dfXMin, dfYMin, dfZMin, dfMMin;
  double dfXMax, dfYMax, dfZMax, dfMMax;
  int bMeasureIsUsed;
  int bFastModeReadObject;
} SHPObject;

void SASetupDefaultHooks(SAHooks* psHooks);
SHPHandle SHPOpenLL(const char* pszShapeFile, const char* pszAccess, const SAHooks* psHooks);
void SHPClose(SHPHandle hSHP);
void SHPGetInfo(SHPHandle hSHP, int* pnEntities, int* pnShapeType, double* padfMinBound, double* padfMaxBound);
SHPObject* SHPReadObject(SHPHandle hSHP, int iShape);
void SHPDestroyObject(SHPObject* psObject);
const char* SHPTypeName(int nSHPType);
const char* SHPPartTypeName(int nPartType);
