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

}  // namespace

bool CabWalk::damage(FDIERROR code, uint64_t at) {
  if (verdict_ == FDIERROR_NONE) {
    verdict_ = code;
    damage_at_ = at;
  }
  return false;
}

CabWalk::CabWalk(ByteView file) : file_(file), header_(decode_cfheader(file, 0)) {
  const CFHEADER& h = header_;
  if (file_.size < sizeof h.signature || !cab_signature_ok(h)) {
    damage(FDIERROR_NOT_A_CABINET, 0);
    return;
  }
  if (!h.fixed_inside) {
    damage(FDIERROR_CORRUPT_CABINET, 0);
    return;
  }
  if (h.versionMajor != kCabVersionMajor || h.versionMinor != kCabVersionMinor) {
    damage(FDIERROR_UNKNOWN_CABINET_VERSION, kVersionAt);
    return;
  }
  cabinet_ = true;
  if ((h.flags & cfhdrRESERVE_PRESENT) && (h.cbCFHeader > kCabMaxHeaderReserve || !h.reserve_inside)) {
    damage(FDIERROR_CORRUPT_CABINET, kCfHeaderSize);
    return;
  }
  // A file always belongs to a folder, even one that crosses a boundary.
  if (h.cFiles > 0 && h.cFolders == 0) damage(FDIERROR_CORRUPT_CABINET, kFoldersCountAt);
  at_ = h.end;
}

// Each folder whole in the file, with its reserve, and its data beginning
// inside the file.
bool CabWalk::next_folder(CFFOLDER* f) {
  if (verdict_ != FDIERROR_NONE || files_started_ || folders_done_ >= header_.cFolders) return false;
  const uint64_t folder_size = kCfFolderSize + header_.cbCFFolder;
  if (!file_.has(at_, folder_size)) return damage(FDIERROR_CORRUPT_CABINET, at_);
  *f = decode_cffolder(file_.sub(at_, kCfFolderSize), at_);
  if (f->coffCabStart > file_.size) damage(FDIERROR_CORRUPT_CABINET, at_);
  at_ += folder_size;
  ++folders_done_;
  return true;
}

// The file records from coffFiles on: each whole, its folder one of the
// cabinet's or a mark of a file that crosses a boundary.
bool CabWalk::next_file(CFFILE* f) {
  if (verdict_ != FDIERROR_NONE) return false;
  if (!files_started_) {
    // The folders not asked for are walked all the same: their damage stops
    // the walk before the files.
    CFFOLDER skipped;
    while (next_folder(&skipped)) {
    }
    if (verdict_ != FDIERROR_NONE) return false;
    files_started_ = true;
    at_ = header_.coffFiles;
    // Without files the table is empty, but it must still begin in the file.
    if (at_ > file_.size) return damage(FDIERROR_CORRUPT_CABINET, header_.cFiles == 0 ? kFilesOffsetAt : at_);
  }
  if (files_done_ >= header_.cFiles) return false;
  *f = decode_cffile(file_.from(at_), at_);
  if (!f->inside) return damage(FDIERROR_CORRUPT_CABINET, at_);
  if (f->iFolder < ifoldCONTINUED_FROM_PREV && f->iFolder >= header_.cFolders)
    return damage(FDIERROR_CORRUPT_CABINET, at_ + kFolderFileIndexAt);
  if (f->iFolder == ifoldCONTINUED_FROM_PREV || f->iFolder == ifoldCONTINUED_PREV_AND_NEXT) from_prev_ = true;
  at_ = f->end;
  ++files_done_;
  return true;
}

void cab_walk(ByteView file, CabRecords& out) {
  out = CabRecords{};
  CabWalk walk(file);
  out.header = walk.header();
  out.cabinet = walk.cabinet();
  if (walk.cabinet()) {
    CFFOLDER folder;
    while (walk.next_folder(&folder)) out.folders.push_back(folder);
    CFFILE file;
    while (walk.next_file(&file)) out.files.push_back(file);
  }
  out.verdict = walk.verdict();
  out.damage_at = walk.damage_at();
}
