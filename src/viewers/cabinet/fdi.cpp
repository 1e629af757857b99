// The FDI context, the cabinet test and the library's table of exports.
#include "platform/fdi.h"

#include <cstring>

#include "kit/text_scan.h"
#include "viewers/cabinet/cab_format.h"
#include "viewers/cabinet/fdi_context.h"
#include "viewers/cabinet/fdi_header.h"

// Makes, tests with and frees the context that a listing's library calls share, and hands out the
// entry points by name. FDICreate builds the context in a block from the caller's own allocator
// and returns it as the handle; the other calls turn the handle back into the context first and
// answer 0 when that yields none. The caller's ERF is kept by pointer, so it must outlive the
// context.
HFDI FDICreate(PFNALLOC pfnalloc, PFNFREE pfnfree, PFNOPEN pfnopen, PFNREAD pfnread, PFNWRITE pfnwrite,
               PFNCLOSE pfnclose, PFNSEEK pfnseek, int /*cpuType*/, ERF* perf) {
  if (perf != nullptr) *perf = ERF{};
  auto fail = [perf]() -> HFDI {
    if (perf != nullptr) *perf = ERF{FDIERROR_ALLOC_FAIL, 0, 1};
    return nullptr;
  };
  // Every service but write is used by a listing; without one no context works.
  if (!pfnalloc || !pfnfree || !pfnopen || !pfnread || !pfnclose || !pfnseek) return fail();
  void* block = pfnalloc(sizeof(FdiContext));
  if (block == nullptr) return fail();
  auto* ctx = static_cast<FdiContext*>(block);
  *ctx = FdiContext{kFdiMagic, pfnalloc, pfnfree, pfnopen, pfnread, pfnwrite, pfnclose, pfnseek, perf};
  return ctx;
}

int FDIDestroy(HFDI hfdi) {
  FdiContext* ctx = fdi_context(hfdi);
  if (ctx == nullptr) return 0;
  PFNFREE release = ctx->release;
  // The mark set by FDICreate is wiped while the block is still owned.
  ctx->magic = 0;
  release(ctx);
  return 1;
}

int FDIIsCabinet(HFDI hfdi, intptr_t hf, FDICABINETINFO* pfdici) {
  FdiContext* ctx = fdi_context(hfdi);
  if (ctx == nullptr || pfdici == nullptr) return 0;
  fdi_clear_error(*ctx);
  FdiSource src(*ctx, hf);
  // Read into a local first, so a failed test leaves the caller's structure untouched.
  CFHEADER h{};
  const FDIERROR err = fdi_read_fixed_header(src, &h);
  if (err != FDIERROR_NONE) return fdi_fail(*ctx, err);
  *pfdici = FDICABINETINFO{};
  // Where long has 32 bits, 0x80000000 bytes turns negative here; the listing casts it back to
  // uint32_t.
  pfdici->cbCabinet = static_cast<long>(h.cbCabinet);
  pfdici->cFolders = h.cFolders;
  pfdici->cFiles = h.cFiles;
  pfdici->setID = h.setID;
  pfdici->iCabinet = h.iCabinet;
  pfdici->fReserve = (h.flags & cfhdrRESERVE_PRESENT) != 0;
  pfdici->hasprev = (h.flags & cfhdrPREV_CABINET) != 0;
  pfdici->hasnext = (h.flags & cfhdrNEXT_CABINET) != 0;
  return 1;
}

namespace {

constexpr const char* kLibraryName = "CABINET.DLL";

struct Export {
  const char* name;
  FdiEntry entry;
};

// Entry points stand here as a loader sees them, untyped; the loader gives
// each its type back.
const Export kExports[] = {
    {"FDICopy", reinterpret_cast<FdiEntry>(&FDICopy)},
    {"FDICreate", reinterpret_cast<FdiEntry>(&FDICreate)},
    {"FDIDestroy", reinterpret_cast<FdiEntry>(&FDIDestroy)},
    {"FDIIsCabinet", reinterpret_cast<FdiEntry>(&FDIIsCabinet)},
};

}  // namespace

FdiEntry fdi_library_entry(const char* library, const char* entry) {
  // Library names match in any letter case, entry names only exactly: "cabinet.dll" is found,
  // "fdicopy" is not.
  if (library == nullptr || entry == nullptr || !equals_nocase(library, kLibraryName)) return nullptr;
  for (const Export& e : kExports)
    if (std::strcmp(e.name, entry) == 0) return e.entry;
  return nullptr;
}

// The table is static, so nothing is released.
void fdi_library_release(const char*) {}
