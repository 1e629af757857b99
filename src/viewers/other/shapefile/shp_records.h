// The records of a shapefile as the listing and its JSON form take them: the
// main file header of the .shp, what the library reports of the file, and
// each shape with its record header and the library's object of it. The
// index records are in shp_index.h.
#pragma once

#include <shapefil.h>

#include <cstdint>
#include <memory>

#include "kit/byteview.h"

// The main file header, 100 bytes at the start of the .shp (and of the .shx):
// the first seven words big-endian, the rest little-endian. FileLength
// counts 16-bit words.
struct ShpFileHeader {
  uint64_t offset = 0;
  uint32_t FileCode = 0;
  uint32_t Unused[5] = {};
  uint32_t FileLength = 0;
  uint32_t Version = 0;
  int32_t ShapeType = 0;
  double Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0, Zmin = 0, Zmax = 0, Mmin = 0, Mmax = 0;
};
ShpFileHeader decode_shp_file_header(ByteView shp);

// The file as the library reports it (SHPGetInfo): the number of shapes, the
// shape type and the bounds as x, y, z and m.
struct ShpInfo {
  int count = 0;
  int type = 0;
  double min[4] = {0, 0, 0, 0};
  double max[4] = {0, 0, 0, 0};
};

// The 8-byte record header in front of each shape's content, big-endian;
// ContentLength counts 16-bit words.
struct ShpRecordHeader {
  uint64_t offset = 0;
  uint32_t RecordNumber = 0;
  uint32_t ContentLength = 0;
};
ShpRecordHeader decode_shp_record_header(ByteView shp, uint64_t at);

struct ShpObjectFree {
  void operator()(SHPObject* s) const { SHPDestroyObject(s); }
};

// One shape: its index, its record header and the library's decoding of its
// content (type, parts with their starts and types, vertices and bounds).
struct ShpShape {
  int index = 0;
  ShpRecordHeader record;
  std::unique_ptr<SHPObject, ShpObjectFree> object;
};
