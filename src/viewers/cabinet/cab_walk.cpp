// The walk over a cabinet's records: the header and its checks, the folder
// table, then the file records one after another, each name ending the
// record it closes.
#include "viewers/cabinet/cab_walk.h"

namespace {

// Offsets of the fields a damage is found in.
constexpr uint64_t kFilesOffsetAt = 16;  // CFHEADER.coffFiles
constexpr uint64_t kVersionAt = 24;
constexpr uint64_t kFoldersCountAt = 26;
constexpr uint64_t kFolderFileIndexAt = 8;  // CFFILE.iFolder

class Walk {
 public:
  Walk(ByteView file, CabRecords& out) : file_(file), out_(out) {}
  void run();

 private:
  bool header();
  bool folders();
  void files();
  bool damage(FDIERROR code, uint64_t at) {
    out_.verdict = code;
    out_.damage_at = at;
    return false;
  }

  ByteView file_;
  CabRecords& out_;
};

bool Walk::header() {
  CFHEADER& h = out_.header;
  h = decode_cfheader(file_, 0);
  if (file_.size < sizeof h.signature || !cab_signature_ok(h)) return damage(FDIERROR_NOT_A_CABINET, 0);
  if (!h.fixed_inside) return damage(FDIERROR_CORRUPT_CABINET, 0);
  if (h.versionMajor != kCabVersionMajor || h.versionMinor != kCabVersionMinor)
    return damage(FDIERROR_UNKNOWN_CABINET_VERSION, kVersionAt);
  out_.cabinet = true;
  if ((h.flags & cfhdrRESERVE_PRESENT) && (h.cbCFHeader > kCabMaxHeaderReserve || !h.reserve_inside))
    return damage(FDIERROR_CORRUPT_CABINET, kCfHeaderSize);
  // A file always belongs to a folder, even one that crosses a boundary.
  if (h.cFiles > 0 && h.cFolders == 0) return damage(FDIERROR_CORRUPT_CABINET, kFoldersCountAt);
  return true;
}

// Each folder whole in the file, with its reserve, and its data beginning
// inside the file.
bool Walk::folders() {
  const CFHEADER& h = out_.header;
  const uint64_t folder_size = kCfFolderSize + h.cbCFFolder;
  uint64_t at = h.end;
  out_.folders.reserve(h.cFolders);
  for (uint32_t i = 0; i < h.cFolders; ++i, at += folder_size) {
    if (!file_.has(at, folder_size)) return damage(FDIERROR_CORRUPT_CABINET, at);
    out_.folders.push_back(decode_cffolder(file_.sub(at, kCfFolderSize), at));
    if (out_.folders.back().coffCabStart > file_.size) return damage(FDIERROR_CORRUPT_CABINET, at);
  }
  return true;
}

// The file records from coffFiles on: each whole, its folder one of the
// cabinet's or a mark of a file that crosses a boundary.
void Walk::files() {
  const CFHEADER& h = out_.header;
  uint64_t at = h.coffFiles;
  // Without files the table is empty, but it must still begin in the file.
  if (at > file_.size) {
    damage(FDIERROR_CORRUPT_CABINET, h.cFiles == 0 ? kFilesOffsetAt : at);
    return;
  }
  out_.files.reserve(h.cFiles);
  for (uint32_t i = 0; i < h.cFiles; ++i) {
    const CFFILE f = decode_cffile(file_.from(at), at);
    if (!f.inside) {
      damage(FDIERROR_CORRUPT_CABINET, at);
      return;
    }
    if (f.iFolder < ifoldCONTINUED_FROM_PREV && f.iFolder >= h.cFolders) {
      damage(FDIERROR_CORRUPT_CABINET, at + kFolderFileIndexAt);
      return;
    }
    out_.files.push_back(f);
    at = f.end;
  }
}

void Walk::run() {
  if (header() && folders()) files();
}

}  // namespace

void cab_walk(ByteView file, CabRecords& out) {
  out = CabRecords{};
  Walk(file, out).run();
}
