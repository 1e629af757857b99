// The records of the cabinet file format, as the published layout names them:
// the fixed part of CFHEADER, its reserve sizes, CFFOLDER and CFFILE, each
// decoded at named offsets from a view of the record's bytes.
#pragma once

#include <cstdint>

#include "kit/byteview.h"

constexpr uint8_t kCabSignature[4] = {'M', 'S', 'C', 'F'};
constexpr uint8_t kCabVersionMajor = 1;
constexpr uint8_t kCabVersionMinor = 3;

// CFHEADER.flags
constexpr uint16_t cfhdrPREV_CABINET = 0x0001;
constexpr uint16_t cfhdrNEXT_CABINET = 0x0002;
constexpr uint16_t cfhdrRESERVE_PRESENT = 0x0004;

// CFFILE.iFolder values of files that cross a cabinet boundary.
constexpr uint16_t ifoldCONTINUED_FROM_PREV = 0xFFFD;
constexpr uint16_t ifoldCONTINUED_TO_NEXT = 0xFFFE;
constexpr uint16_t ifoldCONTINUED_PREV_AND_NEXT = 0xFFFF;

// CFFILE.attribs
constexpr uint16_t kCabAttrReadOnly = 0x01;
constexpr uint16_t kCabAttrHidden = 0x02;
constexpr uint16_t kCabAttrSystem = 0x04;
constexpr uint16_t kCabAttrArchive = 0x20;
constexpr uint16_t kCabAttrExecute = 0x40;
constexpr uint16_t kCabAttrNameIsUtf = 0x80;

constexpr uint64_t kCfHeaderSize = 36;  // the fixed part
constexpr uint64_t kCfReserveSize = 4;  // cbCFHeader, cbCFFolder, cbCFData
constexpr uint64_t kCfFolderSize = 8;   // without its reserve
constexpr uint64_t kCfFileSize = 16;    // without its name
constexpr uint32_t kCabMaxHeaderReserve = 60000;
constexpr uint64_t kCabNameMax = 255;  // characters of a name, without its NUL

struct CFHEADER {
  uint8_t signature[4];
  uint32_t cbCabinet;
  uint32_t coffFiles;
  uint8_t versionMinor;
  uint8_t versionMajor;
  uint16_t cFolders;
  uint16_t cFiles;
  uint16_t flags;
  uint16_t setID;
  uint16_t iCabinet;
};

struct CFRESERVE {
  uint16_t cbCFHeader;
  uint8_t cbCFFolder;
  uint8_t cbCFData;
};

struct CFFOLDER {
  uint32_t coffCabStart;
  uint16_t cCFData;
  uint16_t typeCompress;
};

struct CFFILE {
  uint32_t cbFile;
  uint32_t uoffFolderStart;
  uint16_t iFolder;
  uint16_t date;
  uint16_t time;
  uint16_t attribs;
};

// Each decodes the record at the start of the view; fields that the view does
// not hold read as 0.
CFHEADER decode_cfheader(ByteView v);
CFRESERVE decode_cfreserve(ByteView v);
CFFOLDER decode_cffolder(ByteView v);
CFFILE decode_cffile(ByteView v);

// True when the header begins with the cabinet signature.
bool cab_signature_ok(const CFHEADER& h);
