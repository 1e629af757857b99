// The cabinet records decoded field by field in file order.
#include "viewers/cabinet/cab_format.h"

#include <cstring>

namespace {

// The NUL-terminated text at the reader's position; the reader moves past
// its NUL, or to the end of its view when there is none.
CabText read_text(ByteReader& r, ByteView bytes) {
  CabText t;
  const uint64_t at = r.offset();
  // At the end of the view, or after a failed read, the text is empty and unterminated, so the
  // caller can tell a missing name from an empty one that has its NUL.
  if (r.failed() || at >= bytes.size) return t;
  const uint64_t n = text_length(bytes, at, bytes.size - at, &t.terminated);
  t.bytes = bytes.sub(at, n);
  // Without a NUL, n is what remains of the view, so the skip stops exactly at its end.
  r.skip(t.terminated ? n + 1 : n);
  return t;
}

}  // namespace

CFHEADER decode_cfheader(ByteView bytes, uint64_t offset) {
  CFHEADER h;
  h.offset = offset;
  ByteReader r(bytes);
  copy_bytes(r.bytes(sizeof h.signature), 0, h.signature, sizeof h.signature);
  h.reserved1 = r.le32();
  h.cbCabinet = r.le32();
  h.reserved2 = r.le32();
  h.coffFiles = r.le32();
  h.reserved3 = r.le32();
  h.versionMinor = r.u8();
  h.versionMajor = r.u8();
  h.cFolders = r.le16();
  h.cFiles = r.le16();
  h.flags = r.le16();
  h.setID = r.le16();
  h.iCabinet = r.le16();
  // Recorded before the optional fields, so that a cut in the reserve or the names leaves it true.
  h.fixed_inside = !r.failed();
  h.reserve_inside = h.fixed_inside;
  // A view that ends before flags reads them as 0, so none of the optional parts is attempted.
  if (h.flags & cfhdrRESERVE_PRESENT) {
    h.cbCFHeader = r.le16();
    h.cbCFFolder = r.u8();
    h.cbCFData = r.u8();
    // For a cabinet at offset 0 this is 36 + 4 = 40.
    h.reserve_at = offset + r.offset();
    r.skip(h.cbCFHeader);
    h.reserve_inside = !r.failed();
  }
  // A header without neighbours keeps this value; one unterminated name is enough to clear it.
  h.names_inside = h.reserve_inside;
  auto name = [&](CabText& t) {
    t = read_text(r, bytes);
    if (!t.terminated) h.names_inside = false;
  };
  // The names carry no lengths, so each begins where the one before it ended, and this order must
  // hold.
  if (h.flags & cfhdrPREV_CABINET) {
    name(h.szCabinetPrev);
    name(h.szDiskPrev);
  }
  if (h.flags & cfhdrNEXT_CABINET) {
    name(h.szCabinetNext);
    name(h.szDiskNext);
  }
  h.end = offset + (r.failed() ? bytes.size : r.offset());
  return h;
}

CFFOLDER decode_cffolder(ByteView bytes, uint64_t offset) {
  CFFOLDER f;
  f.offset = offset;
  ByteReader r(bytes);
  f.coffCabStart = r.le32();
  f.cCFData = r.le16();
  f.typeCompress = r.le16();
  f.inside = !r.failed();
  return f;
}

CFFILE decode_cffile(ByteView bytes, uint64_t offset) {
  CFFILE f;
  f.offset = offset;
  ByteReader r(bytes);
  f.cbFile = r.le32();
  f.uoffFolderStart = r.le32();
  f.iFolder = r.le16();
  f.date = r.le16();
  f.time = r.le16();
  f.attribs = r.le16();
  // Taken before the name, which has its own terminated flag.
  f.inside = !r.failed();
  f.szName = read_text(r, bytes);
  f.end = offset + (r.failed() ? bytes.size : r.offset());
  return f;
}

bool cab_signature_ok(const CFHEADER& h) { return std::memcmp(h.signature, kCabSignature, sizeof kCabSignature) == 0; }
