// The cabinet header read through the window and checked against the file.
#include "viewers/cabinet/fdi_header.h"

// Reads a cabinet's header in file order and stops with an error code at the first part that does
// not fit the file. The fixed part comes first, because reading it starts the source that every
// later view depends on. fdi_read_layout then carries one running position through the reserve and
// the neighbours' names to the folder records, and the bounds it has checked are what FDICopy's
// walk over the files starts from.
FDIERROR fdi_read_fixed_header(FdiSource& src, CFHEADER* h) {
  const FDIERROR started = src.start();
  if (started != FDIERROR_NONE) return started;
  const ByteView fixed = src.view(0, kCfHeaderSize);
  *h = decode_cfheader(fixed);
  // A failed read also gives an empty view, so this test comes first; otherwise a read error would
  // be reported as a missing signature.
  if (src.failed()) return FDIERROR_CORRUPT_CABINET;
  if (fixed.size < sizeof h->signature || !cab_signature_ok(*h)) return FDIERROR_NOT_A_CABINET;
  if (fixed.size < kCfHeaderSize) return FDIERROR_CORRUPT_CABINET;
  if (h->versionMajor != kCabVersionMajor || h->versionMinor != kCabVersionMinor)
    return FDIERROR_UNKNOWN_CABINET_VERSION;
  return FDIERROR_NONE;
}

namespace {

// Every folder's data begins inside the file.
FDIERROR check_folders(FdiSource& src, const FdiLayout& l) {
  for (uint64_t i = 0; i < l.header.cFolders; ++i) {
    const ByteView v = src.view(l.folders_at + i * l.folder_size, kCfFolderSize);
    if (v.size < kCfFolderSize) return FDIERROR_CORRUPT_CABINET;
    if (decode_cffolder(v).coffCabStart > src.size()) return FDIERROR_CORRUPT_CABINET;
  }
  return FDIERROR_NONE;
}

}  // namespace

FDIERROR fdi_read_layout(FdiSource& src, FdiLayout* l) {
  *l = FdiLayout{};
  const FDIERROR fixed = fdi_read_fixed_header(src, &l->header);
  if (fixed != FDIERROR_NONE) return fixed;
  const CFHEADER& h = l->header;
  const uint64_t size = src.size();
  uint64_t pos = kCfHeaderSize;
  if (h.flags & cfhdrRESERVE_PRESENT) {
    const ByteView v = src.view(pos, kCfReserveSize);
    if (v.size < kCfReserveSize) return FDIERROR_CORRUPT_CABINET;
    l->reserve = decode_cfreserve(v);
    if (l->reserve.cbCFHeader > kCabMaxHeaderReserve) return FDIERROR_CORRUPT_CABINET;
    // A name read past the end comes back empty without failing, so a reserve that overruns the
    // file has to be caught here.
    pos += kCfReserveSize + l->reserve.cbCFHeader;
    if (pos > size) return FDIERROR_CORRUPT_CABINET;
  }
  if (h.flags & cfhdrPREV_CABINET) {
    pos = fdi_read_name(src, pos, l->prev_cabinet);
    pos = fdi_read_name(src, pos, l->prev_disk);
  }
  if (h.flags & cfhdrNEXT_CABINET) {
    pos = fdi_read_name(src, pos, l->next_cabinet);
    pos = fdi_read_name(src, pos, l->next_disk);
  }
  // A failure in the source sticks, so one test covers all the name reads above.
  if (src.failed()) return FDIERROR_CORRUPT_CABINET;
  l->folders_at = pos;
  l->folder_size = kCfFolderSize + l->reserve.cbCFFolder;
  // Counts are 16-bit and the sizes small, so these products cannot overflow.
  if (pos + uint64_t{h.cFolders} * l->folder_size > size) return FDIERROR_CORRUPT_CABINET;
  // This counts the fixed records without the names between them, so it is only a lower bound; the
  // walk still checks each record.
  if (uint64_t{h.coffFiles} + uint64_t{h.cFiles} * kCfFileSize > size) return FDIERROR_CORRUPT_CABINET;
  // A file always belongs to a folder, even one that crosses a boundary.
  if (h.cFiles > 0 && h.cFolders == 0) return FDIERROR_CORRUPT_CABINET;
  return check_folders(src, *l);
}
