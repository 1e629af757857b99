// The library's files as mapped views with a position, read as stdio reads.
#include "viewers/other/shapefile/shp_hooks.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "kit/run_inputs.h"
#include "kit/text_scan.h"
#include "kit/work.h"
#include "viewers/other/shapefile/shapefile.h"
#include "viewers/other/shapefile/shp_index.h"
#include "viewers/other/shapefile/shp_run.h"

namespace {

using HeldFile = ShpHeldFile;

constexpr SAOffset kFailed = ~SAOffset{0};

// The library's file handle is an opaque pointer that it hands back as it got it.
SAFile handle_of(HeldFile* f) { return reinterpret_cast<SAFile>(f); }
HeldFile* file_of(SAFile h) { return reinterpret_cast<HeldFile*>(h); }

bool has_extension(const char* name, const char* ext) {
  const size_t n = std::strlen(name);
  const size_t e = std::strlen(ext);
  if (n < e) return false;
  for (size_t i = 0; i < e; ++i)
    if (lower_char(name[n - e + i]) != ext[i]) return false;
  return true;
}

// Read access only. An index whose header claims more than the file holds is
// not handed to the library, which would size its tables by the claim.
SAFile open_mapped(const char* name, const char* access) {
  if (name == nullptr || access == nullptr || access[0] != 'r' || std::strchr(access, '+') != nullptr) return nullptr;
  auto f = std::make_unique<HeldFile>();
  if (!f->map.open_mapped(name)) return nullptr;
  FileView seen{};
  seen.pszName = name;
  seen.hFile = f->map.handle();
  note_run_input(&seen);
  const bool index = has_extension(name, ".shx");
  if (index && !shx_claim_fits(f->map.bytes())) return nullptr;
  ShpRun& run = shp_run();
  if (index) {
    run.kept_index.reset();
    run.index = f.get();
  }
  if (has_extension(name, ".shp")) run.shapes = f.get();
  return handle_of(f.release());
}

// As fread: whole items are counted, the bytes of a last partial one are
// copied too, and the position moves past every byte copied.
SAOffset read_mapped(void* p, SAOffset size, SAOffset nmemb, SAFile h) {
  HeldFile* f = file_of(h);
  if (f == nullptr || p == nullptr || size == 0 || nmemb == 0) return 0;
  const ByteView rest = f->map.bytes().from(f->pos);
  const uint64_t bytes = nmemb > rest.size / size ? rest.size : uint64_t{size} * nmemb;
  if (!copy_bytes(rest, 0, p, bytes)) return 0;
  f->pos += bytes;
  return static_cast<SAOffset>(bytes / size);
}

SAOffset refuse_write(void*, SAOffset, SAOffset, SAFile) { return 0; }

// As fseek: the offset is signed, a position past the end is allowed (reads
// there give nothing), one before the start is refused.
SAOffset seek_mapped(SAFile h, SAOffset offset, int whence) {
  HeldFile* f = file_of(h);
  if (f == nullptr) return kFailed;
  uint64_t from = 0;
  if (whence == SEEK_CUR) {
    from = f->pos;
  } else if (whence == SEEK_END) {
    from = f->map.bytes().size;
  } else if (whence != SEEK_SET) {
    return kFailed;
  }
  const auto delta = static_cast<int64_t>(static_cast<long>(offset));
  if (delta < 0) {
    const uint64_t back = 0 - static_cast<uint64_t>(delta);
    if (back > from) return kFailed;
    f->pos = from - back;
  } else {
    if (static_cast<uint64_t>(delta) > UINT64_MAX - from) return kFailed;
    f->pos = from + static_cast<uint64_t>(delta);
  }
  return 0;
}

SAOffset tell_mapped(SAFile h) {
  const HeldFile* f = file_of(h);
  return f != nullptr ? static_cast<SAOffset>(f->pos) : kFailed;
}

int flush_nothing(SAFile) { return 0; }

int close_mapped(SAFile h) {
  std::unique_ptr<HeldFile> f(file_of(h));
  ShpRun& run = shp_run();
  if (f.get() == run.shapes) run.shapes = nullptr;
  if (f.get() == run.index) run.kept_index = std::move(f);
  return 0;
}

int refuse_remove(const char*) { return -1; }

}  // namespace

void shp_mapped_hooks(SAHooks* hooks, void (*error)(const char* message)) {
  SASetupDefaultHooks(hooks);  // for the number conversion
  hooks->FOpen = open_mapped;
  hooks->FRead = read_mapped;
  hooks->FWrite = refuse_write;
  hooks->FSeek = seek_mapped;
  hooks->FTell = tell_mapped;
  hooks->FFlush = flush_nothing;
  hooks->FClose = close_mapped;
  hooks->Remove = refuse_remove;
  hooks->Error = error;
}

ShpRun& shp_run() {
  static ShpRun g_run;
  return g_run;
}

void shp_reset() {
  ShpRun& run = shp_run();
  run.index = nullptr;
  run.kept_index.reset();
}

ShpFilesScope::~ShpFilesScope() { shp_reset(); }

ByteView ShpFilesScope::shapes() const {
  const ShpRun& run = shp_run();
  return run.shapes != nullptr ? run.shapes->map.bytes() : ByteView();
}
ByteView ShpFilesScope::index() const {
  const ShpRun& run = shp_run();
  return run.index != nullptr ? run.index->map.bytes() : ByteView();
}
