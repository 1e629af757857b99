// POSIX implementation of the platform layer.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace plat {

const char kPathSeparators[] = "/";
const char kPathSeparator = '/';
const char kPathListSeparator = ':';
const bool kSlashBeginsNames = true;

void program_arguments(int*, char***) {}

int open_existing(const char* name, bool write) {
  if (name == nullptr || *name == '\0') return kNoHandle;
  // O_NONBLOCK lets the open of a FIFO return without waiting for a writer; O_NOCTTY keeps a
  // terminal opened by name from becoming the controlling one.
  int flags = (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(name, flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kNoHandle;
  struct stat st;
  // open with O_RDONLY succeeds on a directory, so the refusal has to be made here. fstat asks
  // about the descriptor, so the answer holds for the file really opened, even if the name has
  // changed hands since.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kNoHandle;
  }
  // Back to blocking reads for regular files (the flag only kept a FIFO open
  // from waiting for a writer).
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0 && S_ISREG(st.st_mode)) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

int open_regular(const char* name) {
  const int fd = open_existing(name, false);  // without blocking: a FIFO never waits for a writer
  struct stat st;
  if (fd != kNoHandle && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return kNoHandle;
  }
  return fd;
}

// No share modes: nothing ever holds a file against this process.
bool last_open_locked() { return false; }

int create_file(const char* name) {
  if (name == nullptr || *name == '\0') return kNoHandle;
  int fd;
  do {
    fd = ::open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoHandle : fd;
}

// Negative handles are ignored, so a FileGuard may hold kNoHandle.
void close_file(int fd) {
  if (fd >= 0) ::close(fd);
}

// Pipes and devices succeed with size 0, for which map_whole returns null.
bool file_size(int fd, uint64_t* size) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  *size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  return true;
}

bool is_regular_file(int fd) {
  struct stat st;
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Joins short reads until count or the end of the file: with count 100, a pipe that yields 60 and
// then 40 bytes gives 100. An error after some bytes returns those bytes; -1 means that nothing
// was read before the error.
long read_file(int fd, void* buf, size_t count) {
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < count) {
    ssize_t n = ::read(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done ? static_cast<long>(done) : -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

bool is_mappable(int fd) {
  struct stat st;
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

long read_part(int fd, void* buf, size_t count) {
  if (fd < 0 || buf == nullptr || count == 0) return -1;
  for (;;) {
    const ssize_t n = ::read(fd, buf, count);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    // A FIFO or device opened without blocking: its writer has sent nothing
    // yet. A writer that closes wakes the wait too, and the read then ends.
    struct pollfd pfd = {fd, POLLIN, 0};
    if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) return -1;
  }
}

uint64_t physical_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(page) : 0;
}

size_t write_all(int fd, const void* buf, size_t count) {
  size_t done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < count) {
    ssize_t n = ::write(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left in non-blocking mode by whoever gave it to us: wait
      // until it takes more instead of losing the rest of the output.
      struct pollfd pfd = {fd, POLLOUT, 0};
      // The timeout of -1 waits without limit. A signal during the wait just leads back to the
      // write.
      if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) break;
      continue;
    }
    // A result of 0 also ends the loop, which would otherwise spin without progress. The caller
    // learns of a failure from a count below the one it asked for.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// A pipe or a terminal has no position: what is written to it is appended.
bool seek_to_end(int fd) { return ::lseek(fd, 0, SEEK_END) >= 0 || errno == ESPIPE; }

// The timeout of 0 makes this a look, not a wait. poll reports POLLERR and POLLHUP unasked; a full
// pipe whose reader is still there sets neither, so it does not count as gone.
bool reader_gone(int fd) {
  struct pollfd pfd = {fd, POLLOUT, 0};
  return ::poll(&pfd, 1, 0) == 1 && (pfd.revents & (POLLERR | POLLHUP)) != 0;
}

void widen_pipe(int fd, size_t bytes) {
#ifdef F_SETPIPE_SZ
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  const int room = ::fcntl(fd, F_GETPIPE_SZ);
  if (room >= 0 && static_cast<size_t>(room) < bytes) ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(bytes));
#else
  (void)fd;
  (void)bytes;
#endif
}

// When fstat fails both numbers stay 0; unlike name_identity, there is no separate sign of
// failure.
FileIdentity file_identity(int fd) {
  struct stat st;
  FileIdentity id;
  if (::fstat(fd, &st) == 0) {
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
  }
  return id;
}

// A failing stat of whatever cause reads as Missing, which includes a link to nothing and a path
// that may not be searched.
NameKind name_kind(const char* name) {
  struct stat st;
  if (name == nullptr || *name == '\0' || ::stat(name, &st) != 0) return NameKind::Missing;
  return S_ISREG(st.st_mode) ? NameKind::Regular : NameKind::Other;
}

bool name_identity(const char* name, FileIdentity* id) {
  struct stat st;
  if (name == nullptr || *name == '\0' || ::stat(name, &st) != 0) return false;
  id->device = static_cast<uint64_t>(st.st_dev);
  id->inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool link_target(const char* name, std::string* target) {
  if (name == nullptr || *name == '\0') return false;
  std::string at(name);
  // Follows one link a turn with lstat, which looks at the link itself. The limit on hops is what
  // ends a loop such as a -> b -> a.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0) {
      // A name that does not exist yet is its own end; a link to nothing is not.
      if (hops != 0) return false;
      *target = at;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      *target = at;
      return true;
    }
    char buf[4096];
    // readlink adds no closing zero, so one byte of the buffer is kept for it.
    ssize_t n = ::readlink(at.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return false;
    buf[n] = '\0';
    if (buf[0] == '/') {
      at = buf;
    } else {
      // A relative link counts from the directory that holds the link, not from the current one:
      // "d/a" pointing to "b" leads to "d/b".
      size_t cut = at.find_last_of('/');
      at = (cut == std::string::npos ? std::string() : at.substr(0, cut + 1)) + buf;
    }
  }
  return false;  // a loop of links
}

// The file goes in the same directory as its target because rename cannot move a file to another
// file system.
int create_temp_beside(const char* name, std::string* temp) {
  if (name == nullptr || *name == '\0') return kNoHandle;
  std::string base(name);
  size_t cut = base.find_last_of('/');
  std::string dir = cut == std::string::npos ? std::string() : base.substr(0, cut + 1);
  std::string tmpl = dir + ".zinth-" + std::to_string(::getpid()) + "-XXXXXX";
  // mkostemp overwrites the X's in place, so it needs a writable, zero-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return kNoHandle;
  // mkostemp makes the file private; a derived file gets the mode of the file
  // it replaces, or the mode a created one has.
  struct stat old;
  if (::stat(name, &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
    // umask of 022 the new file gets 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  *temp = buf.data();
  return fd;
}

bool rename_file(const char* from, const char* to) { return ::rename(from, to) == 0; }

bool remove_file(const char* name) { return ::unlink(name) == 0; }

// TMPDIR is consulted only when parent is null; an empty value from either one means /tmp. mkdtemp
// fills in the X's and creates the directory with mode 0700.
std::string make_temp_dir(const char* prefix, const char* parent) {
  const char* tmp = parent != nullptr ? parent : std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  return ::mkdtemp(buf.data()) != nullptr ? std::string(buf.data()) : std::string();
}

bool remove_dir(const char* name) { return ::rmdir(name) == 0; }

// Works on the text alone, so the path need not exist and symbolic links are not followed. The
// name must not be null. "/a/./b/../c" becomes "/a/c"; if the current directory cannot be read, a
// relative name is taken from "/".
std::string full_path(const char* name) {
  std::string path;
  if (name[0] != '/') {
    char cwd[4096];
    if (current_dir(cwd, sizeof cwd)) path = cwd;
    path += '/';
  }
  path += name;
  // Lexical clean-up: "//" and "/./" collapse, "/x/.." goes away.
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t next = path.find('/', at);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(at, next - at);
    if (part == "..") {
      // A ".." at the root has nothing to remove and is dropped: "/../x" gives "/x".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    at = next + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

namespace {
// The mappings made by map_whole and still held: the file at hand, and the
// few files a viewer maps beside it (a shapefile's index). Only their pages
// may be released.
struct Mapping {
  const uint8_t* base = nullptr;
  uint64_t size = 0;
};
constexpr int kMappingSlots = 4;
Mapping g_maps[kMappingSlots];

const Mapping* mapping_holding(uintptr_t at) {
  for (const Mapping& m : g_maps) {
    const auto base = reinterpret_cast<uintptr_t>(m.base);
    if (m.base != nullptr && at >= base && at - base < m.size) return &m;
  }
  return nullptr;
}

// A file that another process shrinks while it is mapped makes the pages past
// its new end fault. From the faulting page on, the mapping that holds the
// page is replaced by zeros and the read goes on; any other fault keeps its
// usual end.
void on_bus_error(int sig, siginfo_t* info, void*) {
  const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  if (const Mapping* m = mapping_holding(at)) {
    const auto base = reinterpret_cast<uintptr_t>(m->base);
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = at & ~(page - 1);
    const size_t len = static_cast<size_t>(base + m->size - start);
    // The page address comes from the fault itself, inside our own mapping.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    void* const at_page = reinterpret_cast<void*>(start);
    if (::mmap(at_page, len, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) return;
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void catch_bus_errors() {
  static bool g_done = false;
  if (g_done) return;
  g_done = true;
  struct sigaction sa = {};
  sa.sa_sigaction = on_bus_error;
  sa.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGBUS, &sa, nullptr);
}
}  // namespace

const uint8_t* map_whole(int fd, uint64_t size) {
  if (fd < 0 || size == 0 || size > static_cast<uint64_t>(SIZE_MAX)) return nullptr;
  catch_bus_errors();
  void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) return nullptr;
  ::madvise(p, static_cast<size_t>(size), MADV_SEQUENTIAL);
  // With every slot taken the newest mapping replaces the oldest one's.
  Mapping* slot = &g_maps[0];
  for (Mapping& m : g_maps)
    if (m.base == nullptr) {
      slot = &m;
      break;
    }
  slot->size = size;
  slot->base = static_cast<const uint8_t*>(p);
  return slot->base;
}

void unmap_whole(const uint8_t* base, uint64_t size) {
  if (base == nullptr) return;
  for (Mapping& m : g_maps)
    if (m.base == base) m = Mapping{};
  ::munmap(const_cast<uint8_t*>(base), static_cast<size_t>(size));
}

void release_mapped(const uint8_t* p, uint64_t len) {
  const Mapping* m = mapping_holding(reinterpret_cast<uintptr_t>(p));
  if (m == nullptr) return;
  const uint64_t from = static_cast<uint64_t>(p - m->base);
  if (len > m->size - from) return;
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  uint64_t start = (from + page - 1) / page * page;
  uint64_t end = (from + len) / page * page;
  if (start < end) ::madvise(const_cast<uint8_t*>(m->base + start), static_cast<size_t>(end - start), MADV_DONTNEED);
}

int std_error() { return ::fcntl(STDERR_FILENO, F_GETFL) == -1 ? kNoHandle : STDERR_FILENO; }
int std_output() { return ::fcntl(STDOUT_FILENO, F_GETFL) == -1 ? kNoHandle : STDOUT_FILENO; }

// With SIGPIPE ignored, a write to a pipe without a reader fails with EPIPE, and write_all returns
// a short count instead of the process ending.
void ignore_broken_pipes() { ::signal(SIGPIPE, SIG_IGN); }

void ignore_file_size_signal() { ::signal(SIGXFSZ, SIG_IGN); }

bool has_wildcard(const char* name) { return name != nullptr && std::strpbrk(name, "*?") != nullptr; }

static bool stat_entry(const std::string& path, DirEntry* e) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  e->is_dir = S_ISDIR(st.st_mode);
  e->size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  return true;
}

bool find_entries(const char* pattern, std::vector<DirEntry>& out) {
  out.clear();
  if (pattern == nullptr || *pattern == '\0') return false;
  std::string pat(pattern);
  size_t cut = pat.find_last_of('/');
  std::string dir = cut == std::string::npos ? std::string() : pat.substr(0, cut + 1);
  std::string last = cut == std::string::npos ? pat : pat.substr(cut + 1);
  if (!has_wildcard(last.c_str())) {
    DirEntry e;
    if (!stat_entry(pat, &e)) return false;
    e.name = last;
    out.push_back(e);
    return true;
  }
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  while (struct dirent* de = ::readdir(d)) {
    const char* n = de->d_name;
    if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
    if (::fnmatch(last.c_str(), n, 0) != 0) continue;
    DirEntry e;
    e.name = n;
    // stat follows links, so a link to nothing, or a file removed since readdir saw it, is left
    // out.
    if (!stat_entry(dir + n, &e)) continue;
    out.push_back(e);
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return !out.empty();
}

bool current_dir(char* buf, size_t size) { return ::getcwd(buf, size) != nullptr; }

bool module_path(char* buf, size_t size) {
  if (size == 0) return false;
  ssize_t n = ::readlink("/proc/self/exe", buf, size - 1);
  if (n < 0) {
    buf[0] = '\0';
    return false;
  }
  buf[n] = '\0';
  return true;
}

const char* environment(const char* name) { return std::getenv(name); }

int read_key() {
  if (!::isatty(STDIN_FILENO)) return -1;
  struct termios old_t;
  if (::tcgetattr(STDIN_FILENO, &old_t) != 0) return -1;
  struct termios raw = old_t;
  // Without ICANON a key arrives without Enter. ISIG is untouched, so Ctrl-C still sends its
  // signal.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // Wait for one byte, with no time limit. An arrow key sends several bytes: the first is returned
  // and the flush below drops the rest, so they are not taken for the next key.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char c = 0;
  ssize_t n = ::read(STDIN_FILENO, &c, 1);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &old_t);
  // c is unsigned, so a key gives 0 to 255 and cannot be mistaken for -1.
  return n == 1 ? c : -1;
}

// gmtime_r fills the caller's own structure, not a shared one, and fails when the year does not
// fit its int field.
bool utc_fields(int64_t seconds, std::tm* out) {
  time_t t = static_cast<time_t>(seconds);
  return ::gmtime_r(&t, out) != nullptr;
}

bool local_fields(int64_t seconds, std::tm* out) {
  time_t t = static_cast<time_t>(seconds);
  return ::localtime_r(&t, out) != nullptr;
}

}  // namespace plat
