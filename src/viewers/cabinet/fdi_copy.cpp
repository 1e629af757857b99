// FDICopy: the walk over a cabinet's file records, raising for each file the
// notification that its place in the set calls for. Nothing is decompressed
// and nothing is written: a file that the caller asks for is handed back at
// once through the close notice.
#include <cstring>

#include "platform/fdi.h"
#include "viewers/cabinet/fdi_context.h"
#include "viewers/cabinet/fdi_header.h"

namespace {

// What one call holds in the caller's memory: the header with its names and
// the name of the file at hand.
struct CopyWork {
  FdiLayout layout;
  char file_name[kCabNameMax + 1];
};

class CopyWalk {
 public:
  CopyWalk(FdiContext& ctx, CopyWork& work, FdiSource& src, PFNFDINOTIFY notify, void* user)
      : ctx_(ctx), work_(work), src_(src), notify_(notify), user_(user) {}

  int run(const char* cab_path);

 private:
  bool raise(FDINOTIFICATIONTYPE type, FDINOTIFICATION& n, intptr_t* answer = nullptr);
  FDINOTIFICATION blank() const;
  bool file_notice(const CFFILE& f);
  bool enumerate(uint64_t pos, uint16_t folder);
  uint16_t folder_of(uint16_t ifolder) const;
  uint64_t keep_name(const CFFILE& f, ByteView rec, uint64_t at);

  FdiContext& ctx_;
  CopyWork& work_;
  FdiSource& src_;
  PFNFDINOTIFY notify_;
  void* user_;
  bool aborted_ = false;
};

FDINOTIFICATION CopyWalk::blank() const {
  FDINOTIFICATION n{};
  n.pv = user_;
  n.setID = work_.layout.header.setID;
  n.iCabinet = work_.layout.header.iCabinet;
  return n;
}

// False when the callback asked to stop.
bool CopyWalk::raise(FDINOTIFICATIONTYPE type, FDINOTIFICATION& n, intptr_t* answer) {
  const intptr_t got = notify_(type, &n);
  if (answer != nullptr) *answer = got;
  if (got == -1) aborted_ = true;
  return !aborted_;
}

// The folder a file's data lies in: a file continued from the previous
// cabinet lies in the first folder, one continued into the next in the last.
// The file's name into the work's field; the position after it. A name
// longer than the field is cut there and read on to its NUL.
uint64_t CopyWalk::keep_name(const CFFILE& f, ByteView rec, uint64_t at) {
  const bool at_end = at + rec.size >= src_.size();
  if (!f.szName.terminated && !at_end) return fdi_read_name(src_, at + kCfFileSize, work_.file_name);
  const uint64_t n = f.szName.bytes.size < kCabNameMax ? f.szName.bytes.size : kCabNameMax;
  copy_bytes(f.szName.bytes, 0, work_.file_name, n);
  work_.file_name[n] = '\0';
  return f.end;
}

uint16_t CopyWalk::folder_of(uint16_t ifolder) const {
  if (ifolder == ifoldCONTINUED_FROM_PREV) return 0;
  if (ifolder == ifoldCONTINUED_TO_NEXT || ifolder == ifoldCONTINUED_PREV_AND_NEXT)
    return static_cast<uint16_t>(work_.layout.header.cFolders - 1);
  return ifolder;
}

bool CopyWalk::file_notice(const CFFILE& f) {
  FdiLayout& l = work_.layout;
  FDINOTIFICATION n = blank();
  n.cb = static_cast<long>(f.cbFile);
  n.psz1 = work_.file_name;
  n.date = f.date;
  n.time = f.time;
  n.attribs = f.attribs;
  n.iFolder = f.iFolder;
  if (f.iFolder == ifoldCONTINUED_FROM_PREV || f.iFolder == ifoldCONTINUED_PREV_AND_NEXT) {
    n.psz2 = l.prev_cabinet;
    n.psz3 = l.prev_disk;
    return raise(fdintPARTIAL_FILE, n);
  }
  if (f.iFolder == ifoldCONTINUED_TO_NEXT) {
    n.psz2 = l.next_cabinet;
    n.psz3 = l.next_disk;
    return raise(fdintNEXT_CABINET, n);
  }
  intptr_t handle = 0;
  if (!raise(fdintCOPY_FILE, n, &handle)) return false;
  if (handle == 0) return true;
  // The caller wants the file: it gets its handle back with nothing written.
  FDINOTIFICATION done = blank();
  done.psz1 = work_.file_name;
  done.hf = handle;
  done.date = f.date;
  done.time = f.time;
  done.attribs = f.attribs;
  done.iFolder = f.iFolder;
  return raise(fdintCLOSE_FILE_INFO, done);
}

bool CopyWalk::enumerate(uint64_t pos, uint16_t folder) {
  FDINOTIFICATION n = blank();
  n.cb = static_cast<long>(pos);
  n.iFolder = folder;
  return raise(fdintENUMERATE, n);
}

int CopyWalk::run(const char* cab_path) {
  FdiLayout& l = work_.layout;
  const FDIERROR err = fdi_read_layout(src_, &l);
  if (err != FDIERROR_NONE) return fdi_fail(ctx_, err);
  FDINOTIFICATION info = blank();
  info.psz1 = l.next_cabinet;
  info.psz2 = l.next_disk;
  info.psz3 = const_cast<char*>(cab_path);
  if (!raise(fdintCABINET_INFO, info)) return fdi_fail(ctx_, FDIERROR_USER_ABORT);
  uint64_t pos = l.header.coffFiles;
  uint16_t folder = 0;
  for (uint32_t i = 0; i < l.header.cFiles; ++i) {
    const uint64_t at = pos;
    const ByteView rec = src_.view(at, kCfFileSize + kCabNameMax + 1);
    const CFFILE f = decode_cffile(rec, at);
    if (!f.inside) return fdi_fail(ctx_, FDIERROR_CORRUPT_CABINET);
    pos = keep_name(f, rec, at);
    if (src_.failed()) return fdi_fail(ctx_, FDIERROR_CORRUPT_CABINET);
    if (f.iFolder < ifoldCONTINUED_FROM_PREV && f.iFolder >= l.header.cFolders)
      return fdi_fail(ctx_, FDIERROR_CORRUPT_CABINET);
    // The files of a folder are done when the next file lies in another.
    const uint16_t here = folder_of(f.iFolder);
    if (i > 0 && here != folder && !enumerate(at, folder)) return fdi_fail(ctx_, FDIERROR_USER_ABORT);
    folder = here;
    if (!file_notice(f)) return fdi_fail(ctx_, FDIERROR_USER_ABORT);
  }
  if (l.header.cFiles > 0 && !enumerate(pos, folder)) return fdi_fail(ctx_, FDIERROR_USER_ABORT);
  return 1;
}

}  // namespace

int FDICopy(HFDI hfdi, const char* pszCabinet, const char* pszCabPath, int /*flags*/, PFNFDINOTIFY pfnfdin,
            PFNFDIDECRYPT /*pfnfdid*/, void* pvUser) {
  FdiContext* ctx = fdi_context(hfdi);
  if (ctx == nullptr) return 0;
  fdi_clear_error(*ctx);
  if (pszCabinet == nullptr || pfnfdin == nullptr) return fdi_fail(*ctx, FDIERROR_CABINET_NOT_FOUND);
  if (pszCabPath == nullptr) pszCabPath = "";
  // The cabinet's path is its directory followed by its name.
  const size_t dir_len = std::strlen(pszCabPath);
  const size_t name_len = std::strlen(pszCabinet);
  FdiBlock path(*ctx, dir_len + name_len + 1);
  FdiBlock work(*ctx, sizeof(CopyWork));
  if (path.get() == nullptr || work.get() == nullptr) return fdi_fail(*ctx, FDIERROR_ALLOC_FAIL);
  char* full = static_cast<char*>(path.get());
  std::memcpy(full, pszCabPath, dir_len);
  std::memcpy(full + dir_len, pszCabinet, name_len + 1);
  const intptr_t hf = ctx->open(full, kFdiOpenBinary | kFdiOpenReadOnly, 0);
  if (hf == -1) return fdi_fail(*ctx, FDIERROR_CABINET_NOT_FOUND);
  int ok;
  {
    FdiSource src(*ctx, hf);
    CopyWalk walk(*ctx, *static_cast<CopyWork*>(work.get()), src, pfnfdin, pvUser);
    ok = walk.run(pszCabPath);
  }
  ctx->close(hf);
  return ok;
}
