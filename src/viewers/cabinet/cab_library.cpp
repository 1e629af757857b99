// Loading and unloading the cabinet library, and the memory and file
// services the listing gives it. A cabinet is read from a read-only mapping
// of the whole file, so the read and seek services only move a position.
#include "viewers/cabinet/cab_library.h"

#include <climits>
#include <cstring>

#include "kit/byteview.h"
#include "kit/formatters.h"
#include "kit/run_inputs.h"
#include "platform/platform.h"
#include "viewers/cabinet/cab_list.h"
#include "viewers/cabinet/cab_run.h"

namespace {

// Binds four FDI entry points at run time and supplies the memory and file callbacks that an FDI
// context works through. cab_load_library has to succeed before cab_library hands out the table
// that cab_create_context needs. cab_open records each file in a slot of g_files, and the read,
// write, seek and close callbacks find that slot again by its handle.
constexpr const char* kCabinetLibrary = "CABINET.DLL";

template <typename Fn>
Fn entry(const char* name) {
  return reinterpret_cast<Fn>(fdi_library_entry(kCabinetLibrary, name));
}

CabOpenFile* file_of(intptr_t hf) {
  CabRun* run = cab_run();
  if (hf < 0 || run == nullptr) return nullptr;
  for (CabOpenFile& f : run->files)
    if (f.fd != plat::kNoHandle && f.fd == hf) return &f;
  return nullptr;
}

}  // namespace

int cab_load_library() {
  if (cab_run() != nullptr) return 1;
  // The entry points are looked up in this order; all four must be there.
  CabLibrary lib{};
  lib.copy = entry<decltype(&FDICopy)>("FDICopy");
  lib.is_cabinet = entry<decltype(&FDIIsCabinet)>("FDIIsCabinet");
  lib.destroy = entry<decltype(&FDIDestroy)>("FDIDestroy");
  lib.create = entry<decltype(&FDICreate)>("FDICreate");
  if (!lib.copy || !lib.is_cabinet || !lib.destroy || !lib.create) return 0;
  cab_run_start(lib);
  return 1;
}

void cab_free_library() {
  if (cab_run() == nullptr) return;
  fdi_library_release(kCabinetLibrary);
  cab_run_end();
}

const CabLibrary* cab_library() {
  const CabRun* run = cab_run();
  return run != nullptr ? &run->library : nullptr;
}

CabContext::CabContext(const CabLibrary& lib)
    : lib_(lib),
      handle_(lib.create(cab_alloc, cab_release, cab_open, cab_read, cab_write, cab_close, cab_seek, 1, &erf_)) {}

CabContext::~CabContext() {
  if (handle_ != nullptr) lib_.destroy(handle_);
}

bool CabContext::destroy() {
  if (handle_ == nullptr) return false;
  HFDI held = handle_;
  handle_ = nullptr;
  return lib_.destroy(held) == 1;
}

void* cab_alloc(unsigned long cb) { return alloc_zeroed(cb); }

void cab_release(void* block) { release_block(block); }

intptr_t cab_open(const char* name, int oflag, int /*pmode*/) {
  if (oflag & kFdiOpenCreate) return -1;
  CabRun* run = cab_run();
  if (run == nullptr) return -1;
  CabOpenFile* slot = nullptr;
  for (CabOpenFile& f : run->files)
    if (f.fd == plat::kNoHandle) {
      slot = &f;
      break;
    }
  if (slot == nullptr) return -1;
  // The cabinet and the others of its set, opened by name: regular files only,
  // so that a FIFO or a device named like one never stalls the listing; each
  // is an input of the run that no file it writes may replace.
  const int fd = plat::open_regular(name);
  if (fd == plat::kNoHandle) return -1;
  if (is_output_file(fd)) {  // the file this run is writing is never read back
    plat::close_file(fd);
    return -1;
  }
  note_run_input_file(fd);
  uint64_t size = 0;
  if (!plat::file_size(fd, &size)) size = 0;
  const uint8_t* base = size > 0 ? plat::map_whole(fd, size) : nullptr;
  if (size > 0 && base == nullptr) {
    plat::close_file(fd);
    return -1;
  }
  *slot = CabOpenFile{fd, base, size, 0};
  return fd;
}

intptr_t cab_open_read(const char* name) { return cab_open(name, kFdiOpenBinary | kFdiOpenReadOnly, 0); }

unsigned cab_read(intptr_t hf, void* buf, unsigned cb) {
  CabOpenFile* f = file_of(hf);
  if (f == nullptr || buf == nullptr || f->pos >= f->size) return 0;
  const ByteView file(f->base, f->size);
  const uint64_t n = cb < f->size - f->pos ? cb : f->size - f->pos;
  if (!copy_bytes(file, f->pos, buf, n)) return 0;
  f->pos += n;
  return static_cast<unsigned>(n);
}

unsigned cab_write(intptr_t hf, const void* buf, unsigned cb) {
  CabOpenFile* f = file_of(hf);
  if (f == nullptr || buf == nullptr) return 0;
  return static_cast<unsigned>(plat::write_all(f->fd, buf, cb));
}

int cab_close(intptr_t hf) {
  CabOpenFile* f = file_of(hf);
  if (f == nullptr) return 0;
  if (f->base != nullptr) plat::unmap_whole(f->base, f->size);
  plat::close_file(f->fd);
  *f = CabOpenFile{};
  return 1;
}

long cab_seek(intptr_t hf, long dist, int origin) {
  CabOpenFile* f = file_of(hf);
  if (f == nullptr) return -1;
  int64_t from = 0;
  if (origin == 1) from = static_cast<int64_t>(f->pos);
  if (origin == 2) from = static_cast<int64_t>(f->size);
  int64_t to = 0;
  if (__builtin_add_overflow(from, static_cast<int64_t>(dist), &to) || to < 0 || to > LONG_MAX) return -1;
  f->pos = static_cast<uint64_t>(to);
  return static_cast<long>(to);
}

ByteView cab_open_bytes(intptr_t hf) {
  const CabOpenFile* f = file_of(hf);
  return f != nullptr ? ByteView(f->base, f->size) : ByteView();
}

uint64_t cab_open_size(intptr_t hf) {
  const CabOpenFile* f = file_of(hf);
  return f != nullptr ? f->size : 0;
}
