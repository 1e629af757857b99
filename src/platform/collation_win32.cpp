// The collation of the user's locale, as the system compares texts for people
// (CompareStringW, the comparison behind lstrcmp) and the sort keys that give
// the same order byte by byte (LCMapStringW with LCMAP_SORTKEY). Texts are
// UTF-8 in the program; the system compares them in UTF-16. It is always
// active: Windows has no "C" locale to stand aside for.
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/collation.h"

namespace plat {

namespace {

std::wstring wide(const char* text) {
  const int len = static_cast<int>(std::strlen(text));
  if (len == 0) return std::wstring();
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, len, nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text, len, out.data(), n);
  return out;
}

// The locale object is only a mark here: the system keeps the user's locale.
int g_active = 1;

}  // namespace

Collation::Collation() { locale_ = &g_active; }

Collation::~Collation() = default;

int Collation::compare(const char* a, const char* b) const {
  const std::wstring x = wide(a), y = wide(b);
  const int r = ::CompareStringW(LOCALE_USER_DEFAULT, 0, x.data(), static_cast<int>(x.size()), y.data(),
                                 static_cast<int>(y.size()));
  if (r == 0) return std::strcmp(a, b);  // the system could not compare them
  return r - CSTR_EQUAL;
}

size_t Collation::transform(char* dest, size_t size, const char* src) const {
  const std::wstring w = wide(src);
  if (w.empty()) {
    if (size > 0) dest[0] = '\0';
    return 0;
  }
  // The sort key's length in bytes, its closing zero included.
  const int n = ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, w.data(), static_cast<int>(w.size()), nullptr, 0);
  if (n <= 0) {
    if (size > 0) dest[0] = '\0';
    return 0;
  }
  if (static_cast<size_t>(n) <= size)
    ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, w.data(), static_cast<int>(w.size()),
                   reinterpret_cast<LPWSTR>(dest), n);
  return static_cast<size_t>(n) - 1;
}

}  // namespace plat
