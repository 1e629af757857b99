// The records of the cabinet file format, as the published layout names them:
// CFHEADER with its reserve sizes and the names of its neighbours in a set,
// CFFOLDER and CFFILE. Each has one decoder, which reads its fields in file
// order through a ByteReader over a view that begins with the record.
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

// A NUL-terminated text of a record: its bytes without the NUL, which point
// into the view the record was decoded from. `terminated` is false when the
// view ended before a NUL (at the end of the file, the name ends there).
struct CabText {
  ByteView bytes;
  bool terminated = false;
};

struct CFHEADER {
  uint64_t offset = 0;
  uint8_t signature[4] = {};
  uint32_t reserved1 = 0;
  uint32_t cbCabinet = 0;
  uint32_t reserved2 = 0;
  uint32_t coffFiles = 0;
  uint32_t reserved3 = 0;
  uint8_t versionMinor = 0;
  uint8_t versionMajor = 0;
  uint16_t cFolders = 0;
  uint16_t cFiles = 0;
  uint16_t flags = 0;
  uint16_t setID = 0;
  uint16_t iCabinet = 0;
  // With cfhdrRESERVE_PRESENT: the reserve sizes, then cbCFHeader bytes of
  // the header's own reserve (abReserve, at reserve_at).
  uint16_t cbCFHeader = 0;
  uint8_t cbCFFolder = 0;
  uint8_t cbCFData = 0;
  uint64_t reserve_at = 0;
  // With cfhdrPREV_CABINET and cfhdrNEXT_CABINET: the neighbours' names.
  CabText szCabinetPrev, szDiskPrev, szCabinetNext, szDiskNext;

  // How far the view held the record: the fixed part, the reserve sizes and
  // the reserve itself, and every name with its NUL.
  bool fixed_inside = false;
  bool reserve_inside = false;
  bool names_inside = false;
  uint64_t end = 0;  // the offset after the last field read: where CFFOLDER begins
};

struct CFFOLDER {
  uint64_t offset = 0;
  uint32_t coffCabStart = 0;
  uint16_t cCFData = 0;
  uint16_t typeCompress = 0;
  bool inside = false;  // the view held the eight bytes
};

struct CFFILE {
  uint64_t offset = 0;
  uint32_t cbFile = 0;
  uint32_t uoffFolderStart = 0;
  uint16_t iFolder = 0;
  uint16_t date = 0;
  uint16_t time = 0;
  uint16_t attribs = 0;
  CabText szName;
  bool inside = false;  // the view held the sixteen bytes before the name
  uint64_t end = 0;     // the offset after the name's NUL (or the view's end)
};

// Each decodes the record at the start of `bytes`, which lie at `offset` of
// the file; a field that the view does not hold reads as 0.
CFHEADER decode_cfheader(ByteView bytes, uint64_t offset);
CFFOLDER decode_cffolder(ByteView bytes, uint64_t offset);
CFFILE decode_cffile(ByteView bytes, uint64_t offset);

// True when the header begins with the cabinet signature.
bool cab_signature_ok(const CFHEADER& h);
