// The cabinet header read through the window and checked against the file.
#include "viewers/cabinet/fdi_header.h"

FDIERROR fdi_read_fixed_header(FdiSource& src, CFHEADER* h) {
  const FDIERROR started = src.start();
  if (started != FDIERROR_NONE) return started;
  const ByteView fixed = src.view(0, kCfHeaderSize);
  *h = decode_cfheader(fixed, 0);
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
    const uint64_t at = l.folders_at + i * l.folder_size;
    const CFFOLDER f = decode_cffolder(src.view(at, kCfFolderSize), at);
    if (!f.inside || f.coffCabStart > src.size()) return FDIERROR_CORRUPT_CABINET;
  }
  return FDIERROR_NONE;
}

// Copies a name of the header into its field, cut to kCabNameMax characters.
void keep_name(const CabText& t, char* field) {
  const uint64_t n = t.bytes.size < kCabNameMax ? t.bytes.size : kCabNameMax;
  copy_bytes(t.bytes, 0, field, n);
  field[n] = '\0';
}

// The names of the neighbours, read from pos a window at a time: for a
// header whose names run past the first window of the file.
uint64_t read_names_stepwise(FdiSource& src, uint64_t pos, FdiLayout* l) {
  if (l->header.flags & cfhdrPREV_CABINET) {
    pos = fdi_read_name(src, pos, l->prev_cabinet);
    pos = fdi_read_name(src, pos, l->prev_disk);
  }
  if (l->header.flags & cfhdrNEXT_CABINET) {
    pos = fdi_read_name(src, pos, l->next_cabinet);
    pos = fdi_read_name(src, pos, l->next_disk);
  }
  return pos;
}

}  // namespace

FDIERROR fdi_read_layout(FdiSource& src, FdiLayout* l) {
  *l = FdiLayout{};
  CFHEADER fixed_part{};
  const FDIERROR fixed = fdi_read_fixed_header(src, &fixed_part);
  if (fixed != FDIERROR_NONE) return fixed;
  const uint64_t size = src.size();
  // The whole header lies in the first window, but for names past it.
  const ByteView first = src.view(0, FdiSource::kWindow);
  const CFHEADER h = decode_cfheader(first, 0);
  if (src.failed() || !h.fixed_inside) return FDIERROR_CORRUPT_CABINET;
  l->header = h;
  uint64_t pos = kCfHeaderSize;
  if (h.flags & cfhdrRESERVE_PRESENT) {
    if (h.cbCFHeader > kCabMaxHeaderReserve || !h.reserve_inside) return FDIERROR_CORRUPT_CABINET;
    pos += kCfReserveSize + h.cbCFHeader;
  }
  // A name that ends at the end of the file ends there, as one without a NUL.
  if (h.names_inside || first.size == size) {
    keep_name(h.szCabinetPrev, l->prev_cabinet);
    keep_name(h.szDiskPrev, l->prev_disk);
    keep_name(h.szCabinetNext, l->next_cabinet);
    keep_name(h.szDiskNext, l->next_disk);
    pos = h.end;
  } else {
    pos = read_names_stepwise(src, pos, l);
  }
  // The texts of the header pointed into the window, which moves on.
  l->header.szCabinetPrev = l->header.szDiskPrev = l->header.szCabinetNext = l->header.szDiskNext = CabText{};
  if (src.failed()) return FDIERROR_CORRUPT_CABINET;
  l->folders_at = pos;
  l->folder_size = kCfFolderSize + h.cbCFFolder;
  // Counts are 16-bit and the sizes small, so these products cannot overflow.
  if (pos + uint64_t{h.cFolders} * l->folder_size > size) return FDIERROR_CORRUPT_CABINET;
  if (uint64_t{h.coffFiles} + uint64_t{h.cFiles} * kCfFileSize > size) return FDIERROR_CORRUPT_CABINET;
  // A file always belongs to a folder, even one that crosses a boundary.
  if (h.cFiles > 0 && h.cFolders == 0) return FDIERROR_CORRUPT_CABINET;
  return check_folders(src, *l);
}
