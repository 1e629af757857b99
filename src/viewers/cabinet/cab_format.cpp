// The cabinet records decoded at their published offsets.
#include "viewers/cabinet/cab_format.h"

#include <cstring>

// Builds cabinet records from the bytes at the start of a view, reading each number as
// little-endian at a fixed offset, so struct padding and alignment play no part. Nothing is judged
// while decoding: the signature is copied as found, and cab_signature_ok compares it afterwards.
CFHEADER decode_cfheader(ByteView v) {
  CFHEADER h{};
  copy_bytes(v, 0, h.signature, sizeof h.signature);
  // 4: reserved1
  h.cbCabinet = le32(v, 8);
  // 12: reserved2
  h.coffFiles = le32(v, 16);
  // 20: reserved3
  h.versionMinor = u8(v, 24);
  h.versionMajor = u8(v, 25);
  h.cFolders = le16(v, 26);
  h.cFiles = le16(v, 28);
  h.flags = le16(v, 30);
  h.setID = le16(v, 32);
  h.iCabinet = le16(v, 34);
  return h;
}

CFRESERVE decode_cfreserve(ByteView v) {
  CFRESERVE r{};
  r.cbCFHeader = le16(v, 0);
  r.cbCFFolder = u8(v, 2);
  r.cbCFData = u8(v, 3);
  return r;
}

CFFOLDER decode_cffolder(ByteView v) {
  CFFOLDER f{};
  f.coffCabStart = le32(v, 0);
  f.cCFData = le16(v, 4);
  f.typeCompress = le16(v, 6);
  return f;
}

// These 16 bytes are only the fixed part; the name that follows them is left to the caller.
CFFILE decode_cffile(ByteView v) {
  CFFILE f{};
  f.cbFile = le32(v, 0);
  f.uoffFolderStart = le32(v, 4);
  f.iFolder = le16(v, 8);
  f.date = le16(v, 10);
  f.time = le16(v, 12);
  f.attribs = le16(v, 14);
  return f;
}

bool cab_signature_ok(const CFHEADER& h) { return std::memcmp(h.signature, kCabSignature, sizeof kCabSignature) == 0; }
