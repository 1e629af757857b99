// The user's string collation (LC_COLLATE of the environment) for sorting
// texts as people read them. In the "C" and "POSIX" locales (C.UTF-8
// included), or when the locale named there is not installed, no collation
// is active and the caller uses an order of its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

class Collation {
 public:
  Collation();
  ~Collation();
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  bool active() const { return locale_ != nullptr; }
  // strcoll under the collation.
  int compare(const char* a, const char* b) const;
  // The transform whose byte order is the collation's order (strxfrm): the
  // length of the whole transform; dest receives it when it fits in size.
  size_t transform(char* dest, size_t size, const char* src) const;

 private:
  void* locale_ = nullptr;
};

}  // namespace plat
