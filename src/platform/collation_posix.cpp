// The collation of the locale that the environment names for LC_COLLATE
// (LC_ALL, then LC_COLLATE, then LANG), as a locale object of its own, so
// that the rest of the program keeps the "C" locale for everything else.
#include <locale.h>
#include <string.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/collation.h"

namespace plat {

namespace {

const char* collate_name() {
  for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') return v;
  }
  return "C";
}

// "C" and "POSIX", also with a codeset or modifier (C.UTF-8 collates as C
// does, by code point).
bool is_c_locale(const char* name) {
  const size_t base = std::strcspn(name, ".@");
  return (base == 1 && name[0] == 'C') || (base == 5 && std::strncmp(name, "POSIX", 5) == 0);
}

}  // namespace

Collation::Collation() {
  const char* name = collate_name();
  if (is_c_locale(name)) return;
  locale_t loc = ::newlocale(LC_COLLATE_MASK, name, static_cast<locale_t>(0));
  if (loc != static_cast<locale_t>(0)) locale_ = loc;
}

Collation::~Collation() {
  if (locale_ != nullptr) ::freelocale(static_cast<locale_t>(locale_));
}

int Collation::compare(const char* a, const char* b) const { return ::strcoll_l(a, b, static_cast<locale_t>(locale_)); }

size_t Collation::transform(char* dest, size_t size, const char* src) const {
  return ::strxfrm_l(dest, src, size, static_cast<locale_t>(locale_));
}

}  // namespace plat
