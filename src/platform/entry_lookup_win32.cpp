// The exact-name lookup on Windows: the attributes, size and last write time
// that the directory holds for the name. GetFileAttributesEx takes the name
// as it stands (FindFirstFile would read '*' and '?' as a pattern).
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/entry_lookup.h"

namespace plat {

bool lookup_entry(const char* name, EntryInfo* out) {
  if (name == nullptr || *name == '\0') return false;
  const int len = static_cast<int>(std::strlen(name));
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, name, len, nullptr, 0);
  if (n <= 0) return false;
  std::wstring w(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, name, len, w.data(), n);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(w.c_str(), GetFileExInfoStandard, &data)) return false;
  out->is_dir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  out->size = out->is_dir ? 0 : (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  out->write_time =
      (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return true;
}

}  // namespace plat
