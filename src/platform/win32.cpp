// Windows implementation of the platform layer. Texts cross it in UTF-8, as
// everywhere else in the program; every name goes to and comes from the
// system in UTF-16 (the W functions), so no name is lost to a code page.
// Handles are kept in a small table and known to the rest of the program by
// their index there, like descriptors.
#include "platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// <shellapi.h> needs <windows.h> before it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>

namespace plat {

const char kPathSeparators[] = "\\/";
const char kPathSeparator = '\\';
const char kPathListSeparator = ';';
const bool kSlashBeginsNames = false;

namespace {

// --- UTF-8 and UTF-16 ---------------------------------------------------------

std::wstring wide(const char* text) {
  if (text == nullptr || *text == '\0') return std::wstring();
  const int len = static_cast<int>(std::strlen(text));
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, len, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, len, out.data(), n);
  return out;
}

std::string narrow(const wchar_t* text, size_t len) {
  if (len == 0) return std::string();
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(len), out.data(), n, nullptr, nullptr);
  return out;
}

std::string narrow(const wchar_t* text) { return narrow(text, std::wcslen(text)); }

// Copies a text into a caller's buffer; false (and an empty buffer) when it
// does not fit.
bool copy_out(const std::string& text, char* buf, size_t size) {
  if (size == 0) return false;
  if (text.empty() || text.size() >= size) {
    buf[0] = '\0';
    return false;
  }
  std::memcpy(buf, text.c_str(), text.size() + 1);
  return true;
}

// --- handles ------------------------------------------------------------------

// The first index handed out is 3, as the first free descriptor of a POSIX
// process is; an empty slot holds INVALID_HANDLE_VALUE.
constexpr int kFirstIndex = 3;
std::vector<HANDLE> g_handles;

int keep_handle(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return kNoHandle;
  for (size_t i = 0; i < g_handles.size(); ++i) {
    if (g_handles[i] == INVALID_HANDLE_VALUE) {
      g_handles[i] = h;
      return static_cast<int>(i) + kFirstIndex;
    }
  }
  g_handles.push_back(h);
  return static_cast<int>(g_handles.size() - 1) + kFirstIndex;
}

HANDLE handle_of(int fd) {
  if (fd < kFirstIndex || static_cast<size_t>(fd - kFirstIndex) >= g_handles.size()) return INVALID_HANDLE_VALUE;
  return g_handles[static_cast<size_t>(fd - kFirstIndex)];
}

bool is_disk_file(HANDLE h) { return ::GetFileType(h) == FILE_TYPE_DISK; }

bool is_console(HANDLE h) {
  DWORD mode;
  return ::GetConsoleMode(h, &mode) != 0;
}

bool g_last_open_locked = false;
int g_std_output = kNoHandle;
// The error of the last write that failed, and the handle it failed on.
DWORD g_write_error = 0;
int g_write_fd = kNoHandle;

// The part of a UTF-8 sequence that a write to the console ended inside of;
// it goes out with the next write.
std::string g_console_carry;

// The length of the longest prefix of [p, p + n) that ends on a whole UTF-8
// sequence (a stray byte counts as whole: the console shows it as a mark).
size_t whole_utf8(const char* p, size_t n) {
  size_t back = 0;
  while (back < n && back < 4 && (static_cast<unsigned char>(p[n - 1 - back]) & 0xC0) == 0x80) ++back;
  if (back == n) return n;
  const auto lead = static_cast<unsigned char>(p[n - 1 - back]);
  const size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return want > back + 1 ? n - 1 - back : n;
}

// Text for the console goes out as UTF-16, so that it shows the characters
// whatever the console's code page is.
bool write_console(HANDLE h, const char* data, size_t len) {
  std::string text = g_console_carry;
  text.append(data, len);
  const size_t whole = whole_utf8(text.data(), text.size());
  g_console_carry.assign(text, whole, std::string::npos);
  text.resize(whole);
  const std::wstring w = wide(text.c_str());
  size_t done = 0;
  while (done < w.size()) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(w.size() - done < 16384 ? w.size() - done : 16384);
    if (!::WriteConsoleW(h, w.data() + done, chunk, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

int open_existing(const char* name, bool write) {
  g_last_open_locked = false;
  if (name == nullptr || *name == '\0') return kNoHandle;
  // Others may go on reading the file while it is read here; a file that
  // another process holds open for writing is refused by the system with a
  // sharing violation, which the caller hears of through last_open_locked().
  HANDLE h = ::CreateFileW(wide(name).c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0), FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    g_last_open_locked = err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION;
    return kNoHandle;
  }
  return keep_handle(h);
}

int open_regular(const char* name) {
  const int fd = open_existing(name, false);
  const HANDLE h = handle_of(fd);
  if (h != INVALID_HANDLE_VALUE && !is_disk_file(h)) {  // a device or a pipe
    close_file(fd);
    return kNoHandle;
  }
  return fd;
}

bool last_open_locked() { return g_last_open_locked; }

int create_file(const char* name) {
  if (name == nullptr || *name == '\0') return kNoHandle;
  HANDLE h = ::CreateFileW(wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  return keep_handle(h);
}

void close_file(int fd) {
  HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return;
  ::CloseHandle(h);
  g_handles[static_cast<size_t>(fd - kFirstIndex)] = INVALID_HANDLE_VALUE;
  if (fd == g_std_output) g_std_output = kNoHandle;
}

bool is_regular_file(int fd) {
  HANDLE h = handle_of(fd);
  return h != INVALID_HANDLE_VALUE && is_disk_file(h);
}

bool file_size(int fd, uint64_t* size) {
  HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (!is_disk_file(h)) {
    *size = 0;  // a device or a pipe
    return true;
  }
  LARGE_INTEGER li;
  if (!::GetFileSizeEx(h, &li)) return false;
  *size = static_cast<uint64_t>(li.QuadPart);
  return true;
}

long read_file(int fd, void* buf, size_t count) {
  HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return -1;
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < count) {
    const size_t left = count - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!::ReadFile(h, p + done, chunk, &n, nullptr)) {
      // The writing end of a pipe closed: that is its end of file.
      if (::GetLastError() == ERROR_BROKEN_PIPE) break;
      return done ? static_cast<long>(done) : -1;
    }
    if (n == 0) break;
    done += n;
  }
  return static_cast<long>(done);
}

bool is_mappable(int fd) {
  HANDLE h = handle_of(fd);
  return h != INVALID_HANDLE_VALUE && is_disk_file(h);
}

long read_part(int fd, void* buf, size_t count) {
  HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE || buf == nullptr || count == 0) return -1;
  const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
  DWORD n = 0;
  if (!::ReadFile(h, buf, chunk, &n, nullptr)) {
    // The writing end of a pipe closed: that is its end of file.
    return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return static_cast<long>(n);
}

uint64_t physical_memory() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  return ::GlobalMemoryStatusEx(&status) ? static_cast<uint64_t>(status.ullTotalPhys) : 0;
}

size_t write_all(int fd, const void* buf, size_t count) {
  HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  const auto* p = static_cast<const char*>(buf);
  if (fd == g_std_output && is_console(h)) return write_console(h, p, count) ? count : 0;
  size_t done = 0;
  while (done < count) {
    const size_t left = count - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!::WriteFile(h, p + done, chunk, &n, nullptr) || n == 0) {
      g_write_error = ::GetLastError();
      g_write_fd = fd;
      break;
    }
    done += n;
  }
  return done;
}

bool seek_to_end(int fd) {
  HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (!is_disk_file(h)) return true;  // a pipe or a device appends what it is given
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  return ::SetFilePointerEx(h, zero, nullptr, FILE_END) != 0;
}

bool reader_gone(int fd) {
  return fd == g_write_fd && (g_write_error == ERROR_NO_DATA || g_write_error == ERROR_BROKEN_PIPE);
}

// A pipe's buffer is set when it is made: nothing to widen here.
void widen_pipe(int, size_t) {}

namespace {

FileIdentity identity_of(HANDLE h) {
  FileIdentity id;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(h, &info)) {
    id.device = info.dwVolumeSerialNumber;
    id.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  return id;
}

// Opens a name only to ask about the file it reaches (links followed); a
// directory opens too.
HANDLE open_to_query(const char* name) {
  if (name == nullptr || *name == '\0') return INVALID_HANDLE_VALUE;
  return ::CreateFileW(wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::string dir_part(const std::string& name) {
  const size_t cut = name.find_last_of(kPathSeparators);
  return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

}  // namespace

FileIdentity file_identity(int fd) {
  HANDLE h = handle_of(fd);
  return h == INVALID_HANDLE_VALUE ? FileIdentity() : identity_of(h);
}

NameKind name_kind(const char* name) {
  if (name == nullptr || *name == '\0') return NameKind::Missing;
  HANDLE h = open_to_query(name);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD attr = ::GetFileAttributesW(wide(name).c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return NameKind::Missing;
    return (attr & FILE_ATTRIBUTE_DIRECTORY) ? NameKind::Other : NameKind::Regular;
  }
  NameKind kind = NameKind::Other;
  BY_HANDLE_FILE_INFORMATION info;
  if (is_disk_file(h) && ::GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    kind = NameKind::Regular;
  ::CloseHandle(h);
  return kind;
}

bool name_identity(const char* name, FileIdentity* id) {
  HANDLE h = open_to_query(name);
  if (h == INVALID_HANDLE_VALUE) return false;
  *id = identity_of(h);
  ::CloseHandle(h);
  return true;
}

bool link_target(const char* name, std::string* target) {
  if (name == nullptr || *name == '\0') return false;
  const DWORD attr = ::GetFileAttributesW(wide(name).c_str());
  if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
    *target = name;  // no link, or a name that does not exist yet
    return true;
  }
  HANDLE h = open_to_query(name);
  if (h == INVALID_HANDLE_VALUE) return false;  // a link that leads nowhere
  wchar_t buf[32768];
  const DWORD n = ::GetFinalPathNameByHandleW(h, buf, 32768, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  ::CloseHandle(h);
  if (n == 0 || n >= 32768) return false;
  std::wstring path(buf, n);
  // The system answers with the long-path form; a drive path reads as usual.
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
    path = L"\\\\" + path.substr(8);
  else if (path.rfind(L"\\\\?\\", 0) == 0)
    path = path.substr(4);
  *target = narrow(path.c_str(), path.size());
  return true;
}

int create_temp_beside(const char* name, std::string* temp) {
  if (name == nullptr || *name == '\0') return kNoHandle;
  const std::string dir = dir_part(name);
  // A file that replaces another keeps the attributes it had (hidden,
  // system, archive, not indexed); a new one gets the normal ones.
  const DWORD kept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD old = ::GetFileAttributesW(wide(name).c_str());
  const DWORD attr = old != INVALID_FILE_ATTRIBUTES && !(old & FILE_ATTRIBUTE_DIRECTORY) && (old & kept) != 0
                         ? (old & kept)
                         : FILE_ATTRIBUTE_NORMAL;
  static unsigned g_serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate =
        dir + ".zinth-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(g_serial++) + ".tmp";
    HANDLE h = ::CreateFileW(wide(candidate.c_str()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             attr, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) continue;
      return kNoHandle;
    }
    *temp = candidate;
    return keep_handle(h);
  }
  return kNoHandle;
}

bool rename_file(const char* from, const char* to) {
  return ::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool remove_file(const char* name) { return ::DeleteFileW(wide(name).c_str()) != 0; }

std::string make_temp_dir(const char* prefix, const char* parent) {
  std::string base;
  if (parent != nullptr && *parent != '\0') {
    base = parent;
  } else {
    wchar_t buf[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buf);
    if (n == 0 || n > MAX_PATH) return std::string();
    base = narrow(buf, n);
  }
  if (!base.empty() && base.find_last_of(kPathSeparators) != base.size() - 1) base += kPathSeparator;
  static unsigned g_serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string dir =
        base + prefix + "." + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(g_serial++);
    if (::CreateDirectoryW(wide(dir.c_str()).c_str(), nullptr)) return dir;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
  }
  return std::string();
}

bool remove_dir(const char* name) { return ::RemoveDirectoryW(wide(name).c_str()) != 0; }

std::string full_path(const char* name) {
  const std::wstring w = wide(name);
  if (w.empty()) return std::string();
  const DWORD n = ::GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  if (n == 0) return name;
  std::wstring out(n, L'\0');
  const DWORD m = ::GetFullPathNameW(w.c_str(), n, out.data(), nullptr);
  if (m == 0 || m >= n) return name;
  return narrow(out.c_str(), m);
}

namespace {
// The view of the file at hand; only its pages may be released.
const uint8_t* g_map_base = nullptr;
uint64_t g_map_size = 0;
}  // namespace

// The system keeps a mapped file from being cut shorter while the view lasts,
// so no page of the view can ever fault for a file that shrank.
const uint8_t* map_whole(int fd, uint64_t size) {
  HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE || size == 0 || size > static_cast<uint64_t>(SIZE_MAX)) return nullptr;
  HANDLE mapping = ::CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return nullptr;
  void* p = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  // The view holds the mapping object for as long as it lasts.
  ::CloseHandle(mapping);
  if (p == nullptr) return nullptr;
  g_map_base = static_cast<const uint8_t*>(p);
  g_map_size = size;
  return g_map_base;
}

void unmap_whole(const uint8_t* base, uint64_t) {
  if (base == nullptr) return;
  ::UnmapViewOfFile(base);
  if (base == g_map_base) {
    g_map_base = nullptr;
    g_map_size = 0;
  }
}

void release_mapped(const uint8_t* p, uint64_t len) {
  if (g_map_base == nullptr || p < g_map_base) return;
  const uint64_t from = static_cast<uint64_t>(p - g_map_base);
  if (from > g_map_size || len > g_map_size - from) return;
  SYSTEM_INFO si;
  ::GetSystemInfo(&si);
  const uint64_t page = si.dwPageSize;
  const uint64_t start = (from + page - 1) / page * page;
  const uint64_t end = (from + len) / page * page;
  // Unlocking pages that were never locked takes them out of the working set.
  if (start < end) ::VirtualUnlock(const_cast<uint8_t*>(g_map_base + start), static_cast<SIZE_T>(end - start));
}

int std_output() {
  if (g_std_output != kNoHandle) return g_std_output;
  HANDLE h = ::GetStdHandle(STD_OUTPUT_HANDLE);
  g_std_output = keep_handle(h);
  return g_std_output;
}

int std_error() {
  static int g_error_fd = kNoHandle;
  if (g_error_fd != kNoHandle) return g_error_fd;
  g_error_fd = keep_handle(::GetStdHandle(STD_ERROR_HANDLE));
  return g_error_fd;
}

// Windows has no signal for a write to a pipe without a reader: the write
// fails with ERROR_NO_DATA, and reader_gone() tells the caller so.
void ignore_broken_pipes() {}

// No file-size signal: a write past a quota simply fails.
void ignore_file_size_signal() {}

bool has_wildcard(const char* name) { return name != nullptr && std::strpbrk(name, "*?") != nullptr; }

namespace {

DirEntry entry_of(const WIN32_FIND_DATAW& fd) {
  DirEntry e;
  e.name = narrow(fd.cFileName);
  e.is_dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  e.size = e.is_dir ? 0 : (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
  return e;
}

bool dot_or_dotdot(const wchar_t* n) { return std::wcscmp(n, L".") == 0 || std::wcscmp(n, L"..") == 0; }

}  // namespace

// The system's own directory search: its wildcard rules and its order.
bool find_entries(const char* pattern, std::vector<DirEntry>& out) {
  out.clear();
  if (pattern == nullptr || *pattern == '\0') return false;
  const std::wstring w = wide(pattern);
  if (w.empty()) return false;
  WIN32_FIND_DATAW fd;
  HANDLE h = ::FindFirstFileW(w.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) {
    // A drive or a name ending in a separator is no entry of a directory,
    // yet it exists all the same.
    if (has_wildcard(pattern)) return false;
    const DWORD attr = ::GetFileAttributesW(w.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return false;
    DirEntry e;
    const std::string name(pattern);
    const size_t cut = name.find_last_of(kPathSeparators);
    e.name = cut == std::string::npos ? name : name.substr(cut + 1);
    e.is_dir = (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    out.push_back(e);
    return true;
  }
  do {
    if (!dot_or_dotdot(fd.cFileName)) out.push_back(entry_of(fd));
  } while (::FindNextFileW(h, &fd));
  ::FindClose(h);
  return !out.empty();
}

bool current_dir(char* buf, size_t size) {
  wchar_t w[32768];
  const DWORD n = ::GetCurrentDirectoryW(32768, w);
  if (n == 0 || n >= 32768) {
    if (size) buf[0] = '\0';
    return false;
  }
  return copy_out(narrow(w, n), buf, size);
}

bool module_path(char* buf, size_t size) {
  wchar_t w[32768];
  const DWORD n = ::GetModuleFileNameW(nullptr, w, 32768);
  if (n == 0 || n >= 32768) {
    if (size) buf[0] = '\0';
    return false;
  }
  return copy_out(narrow(w, n), buf, size);
}

const char* environment(const char* name) {
  // Each variable asked for keeps its text for the rest of the run, so the
  // pointer stays good as getenv's would.
  static std::map<std::string, std::unique_ptr<std::string>> values;
  const std::wstring w = wide(name);
  if (w.empty()) return nullptr;
  const DWORD n = ::GetEnvironmentVariableW(w.c_str(), nullptr, 0);
  if (n == 0) return nullptr;
  std::wstring value(n, L'\0');
  const DWORD m = ::GetEnvironmentVariableW(w.c_str(), value.data(), n);
  if (m >= n) return nullptr;
  auto& slot = values[name];
  if (!slot) slot = std::make_unique<std::string>();
  *slot = narrow(value.c_str(), m);
  return slot->c_str();
}

void program_arguments(int* argc, char*** argv) {
  // The runtime's argv is in the ANSI code page, which cannot hold every
  // name; the command line itself is UTF-16.
  int n = 0;
  wchar_t** w = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (w == nullptr || n < 1) return;
  static std::vector<std::string> g_texts;
  static std::vector<char*> g_table;
  g_texts.clear();
  for (int i = 0; i < n; ++i) g_texts.push_back(narrow(w[i]));
  ::LocalFree(w);
  g_table.clear();
  for (std::string& t : g_texts) g_table.push_back(t.data());
  g_table.push_back(nullptr);
  *argc = n;
  *argv = g_table.data();
}

int read_key() {
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD old_mode;
  if (in == nullptr || in == INVALID_HANDLE_VALUE || !::GetConsoleMode(in, &old_mode)) return -1;
  // One key as it is pressed: no line editing, no echo.
  ::SetConsoleMode(in, old_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
  int key = -1;
  for (;;) {
    INPUT_RECORD rec;
    DWORD got = 0;
    if (!::ReadConsoleInputW(in, &rec, 1, &got) || got == 0) break;
    if (rec.EventType != KEY_EVENT || !rec.Event.KeyEvent.bKeyDown) continue;
    const WCHAR c = rec.Event.KeyEvent.uChar.UnicodeChar;
    if (c == 0) continue;  // a shift, control or other key without a character
    key = c < 0x100 ? static_cast<int>(c) : '?';
    break;
  }
  ::FlushConsoleInputBuffer(in);
  ::SetConsoleMode(in, old_mode);
  return key;
}

namespace {

// Days since 1970-01-01 to the civil date (proleptic Gregorian calendar).
void civil_from_days(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

// Worked out here rather than by the runtime, whose gmtime knows no time
// before 1970: the same fields as the C library of the POSIX build gives,
// including its refusal of a year that does not fit the field.
bool utc_fields(int64_t seconds, std::tm* out) {
  const int64_t kDay = 86400;
  int64_t days = seconds / kDay;
  int64_t rest = seconds % kDay;
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  int64_t y;
  unsigned m, d;
  civil_from_days(days, &y, &m, &d);
  if (y - 1900 < INT32_MIN || y - 1900 > INT32_MAX) return false;
  static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  std::tm t{};
  t.tm_year = static_cast<int>(y - 1900);
  t.tm_mon = static_cast<int>(m - 1);
  t.tm_mday = static_cast<int>(d);
  t.tm_hour = static_cast<int>(rest / 3600);
  t.tm_min = static_cast<int>(rest / 60 % 60);
  t.tm_sec = static_cast<int>(rest % 60);
  t.tm_yday = kBefore[m - 1] + static_cast<int>(d) - 1 + (m > 2 && leap(y) ? 1 : 0);
  const int64_t wday = (days + 4) % 7;  // 1970-01-01 was a Thursday
  t.tm_wday = static_cast<int>(wday < 0 ? wday + 7 : wday);
  t.tm_isdst = 0;
  *out = t;
  return true;
}

// The runtime's local time (it honours TZ as the POSIX build does); outside
// the years it covers, the zone's standard offset from UTC.
bool local_fields(int64_t seconds, std::tm* out) {
  const __time64_t t = static_cast<__time64_t>(seconds);
  if (seconds >= 0 && _localtime64_s(out, &t) == 0) return true;
  _tzset();
  const long bias = _timezone;  // seconds west of UTC
  if (seconds < INT64_MIN + 86400 || seconds > INT64_MAX - 86400) return false;
  return utc_fields(seconds - bias, out);
}

}  // namespace plat
