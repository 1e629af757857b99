// POSIX side of the derived files: stat, realpath, an exclusive create and a
// rename within one directory.
#include "platform/derived_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace plat {

PathInfo path_info(const char* name) {
  PathInfo info;
  struct stat st;
  if (name == nullptr || *name == '\0' || ::stat(name, &st) != 0) return info;
  info.exists = true;
  info.regular = S_ISREG(st.st_mode);
  info.id.device = static_cast<uint64_t>(st.st_dev);
  info.id.inode = static_cast<uint64_t>(st.st_ino);
  return info;
}

std::string real_target(const char* name) {
  char* resolved = ::realpath(name, nullptr);
  if (resolved == nullptr) return name;
  std::string out(resolved);
  std::free(resolved);
  return out;
}

int create_beside(const char* target, std::string* temp) {
  if (target == nullptr || *target == '\0' || temp == nullptr) return kNoHandle;
  std::string dir(target);
  size_t cut = dir.find_last_of('/');
  dir = cut == std::string::npos ? std::string() : dir.substr(0, cut + 1);
  struct stat st;
  const bool replaces = ::stat(target, &st) == 0 && S_ISREG(st.st_mode);
  // The name is short whatever the target's is, so that it always fits the
  // directory; a name that is taken is passed over.
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char base[64];
    std::snprintf(base, sizeof base, ".zinth-%ld-%u.tmp", static_cast<long>(::getpid()), serial++);
    std::string name = dir + base;
    int fd;
    do {
      fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return kNoHandle;
    if (replaces) (void)::fchmod(fd, st.st_mode & 07777);
    *temp = name;
    return fd;
  }
  return kNoHandle;
}

bool replace_with(const char* temp, const char* target) { return ::rename(temp, target) == 0; }

void remove_file(const char* name) {
  if (name != nullptr && *name != '\0') ::unlink(name);
}

}  // namespace plat
