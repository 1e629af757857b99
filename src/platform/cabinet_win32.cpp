// The cabinet library on Windows is the system's own: CABINET.DLL, loaded by
// name on first use, with its entry points found by name. The project's own
// FDI layer (viewers/cabinet/fdi*.cpp) stands in for it on POSIX only.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/fdi.h"

// The structures pass between the listing and the system's library as they
// stand, so they must have the system's own layout (that of <fdi.h>).
static_assert(sizeof(ERF) == 12);
static_assert(sizeof(FDICABINETINFO) == 24 && offsetof(FDICABINETINFO, fReserve) == 12);
#ifdef _WIN64
static_assert(sizeof(FDINOTIFICATION) == 64 && offsetof(FDINOTIFICATION, psz1) == 8 &&
              offsetof(FDINOTIFICATION, hf) == 40 && offsetof(FDINOTIFICATION, date) == 48 &&
              offsetof(FDINOTIFICATION, iFolder) == 58 && offsetof(FDINOTIFICATION, fdie) == 60);
#else
// 32-bit Windows: pointers and handles of four bytes, the same order.
static_assert(sizeof(FDINOTIFICATION) == 40 && offsetof(FDINOTIFICATION, psz1) == 4 &&
              offsetof(FDINOTIFICATION, hf) == 20 && offsetof(FDINOTIFICATION, date) == 24 &&
              offsetof(FDINOTIFICATION, iFolder) == 34 && offsetof(FDINOTIFICATION, fdie) == 36);
#endif
static_assert(fdintENUMERATE == 5 && FDIERROR_USER_ABORT == 11);

namespace {

HMODULE g_module = nullptr;
std::string g_name;

}  // namespace

FdiEntry fdi_library_entry(const char* library, const char* entry) {
  if (library == nullptr || entry == nullptr) return nullptr;
  if (g_module == nullptr || _stricmp(g_name.c_str(), library) != 0) {
    const int len = static_cast<int>(std::strlen(library));
    std::wstring w(static_cast<size_t>(len), L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, library, len, w.data(), len);
    if (n <= 0) return nullptr;
    w.resize(static_cast<size_t>(n));
    HMODULE m = ::LoadLibraryW(w.c_str());
    if (m == nullptr) return nullptr;
    g_module = m;
    g_name = library;
  }
  return reinterpret_cast<FdiEntry>(reinterpret_cast<void*>(::GetProcAddress(g_module, entry)));
}

void fdi_library_release(const char* library) {
  if (g_module == nullptr || library == nullptr || _stricmp(g_name.c_str(), library) != 0) return;
  ::FreeLibrary(g_module);
  g_module = nullptr;
  g_name.clear();
}
