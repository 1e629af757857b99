// The only door to the operating system: files, mappings, directories, the
// terminal, time and the environment. Everything above it is portable code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace plat {

constexpr int kNoHandle = -1;

// Paths and lists of them: the characters that end a directory part of a path
// ("/" on POSIX; "\\/" on Windows, which takes '/' too), the one that joins a
// directory and a name, and the one that parts the directories of PATH.
extern const char kPathSeparators[];
extern const char kPathSeparator;
extern const char kPathListSeparator;
// True where an argument that begins with '/' may be a path (POSIX) rather
// than always a switch (Windows).
extern const bool kSlashBeginsNames;

// The program's arguments as UTF-8 texts (on Windows from the UTF-16 command
// line; on POSIX they stay as given).
void program_arguments(int* argc, char*** argv);

// Opens an existing file for reading (and writing when `write` is set). A
// directory is refused, as the system's own open refuses it; a FIFO or a device
// opens without blocking and then sizes as 0.
int open_existing(const char* name, bool write);
// Opens an existing regular file for reading, for the files a viewer opens by
// name beside its input (the other cabinets of a set, the DLLs of the import
// trail): a FIFO, a device or a directory is refused without ever waiting.
int open_regular(const char* name);
// True when the last open_existing failed because another process holds the
// file in a way that excludes this one (a sharing violation on Windows; never
// on POSIX, which has no share modes).
bool last_open_locked();
// Creates or truncates a file for writing; mode 0666 less the umask.
int create_file(const char* name);
void close_file(int fd);
// Closes the descriptor when the scope ends.
class FileGuard {
 public:
  explicit FileGuard(int fd) : fd_(fd) {}
  ~FileGuard() { close_file(fd_); }
  FileGuard(const FileGuard&) = delete;
  FileGuard& operator=(const FileGuard&) = delete;

 private:
  int fd_;
};
// Size of an open file; false when it cannot be read.
bool file_size(int fd, uint64_t* size);
// True when the open file is a regular file (not a FIFO, a device or a socket).
bool is_regular_file(int fd);
// Reads up to `count` bytes; returns the count read, or -1.
long read_file(int fd, void* buf, size_t count);
// True when the open file can be mapped: a regular file. A pipe, a FIFO, a
// socket, a terminal or another device cannot; such a stream is read instead.
bool is_mappable(int fd);
// One read from a stream: waits until some bytes are there (even on a
// descriptor opened without blocking) and returns how many were read, at most
// `count`; 0 at the end of the stream (a FIFO without a writer ends at once),
// -1 when the read fails.
long read_part(int fd, void* buf, size_t count);
// The machine's physical memory in bytes; 0 when the system does not tell.
uint64_t physical_memory();
// Writes all bytes unless the system refuses; returns the count written. A
// non-blocking descriptor that is full is waited on, not given up.
size_t write_all(int fd, const void* buf, size_t count);
bool seek_to_end(int fd);
// True when fd is a pipe or socket whose reading end is gone for good, so that
// nothing written to it can ever arrive.
bool reader_gone(int fd);
// Lets a pipe hold at least `bytes` (where the system allows it), so that a
// write of that size goes in whole while the reader drains the pipe; nothing
// for any other kind of file, or when the system refuses.
void widen_pipe(int fd, size_t bytes);

// What makes a file the same file whatever name reached it.
struct FileIdentity {
  uint64_t device = 0, inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity file_identity(int fd);

// Derived files (the bitmaps that the image converters write).
// What a name reaches, links followed: nothing, a regular file or another kind
// (a directory, a device, a FIFO).
enum class NameKind { Missing, Regular, Other };
NameKind name_kind(const char* name);
// The identity of the file a name reaches, links followed; false when none.
bool name_identity(const char* name, FileIdentity* id);
// The name at the end of a chain of symbolic links (the name itself when it is
// no link); false when a link leads nowhere or loops.
bool link_target(const char* name, std::string* target);
// Creates a new, empty file under a fresh name in the directory of `name`
// (mode 0666 less the umask) and returns it open for writing, with its name in
// *temp; kNoHandle when no such file can be made.
int create_temp_beside(const char* name, std::string* temp);
// Gives the file `from` the name `to`, replacing a file of that name at once.
bool rename_file(const char* from, const char* to);
bool remove_file(const char* name);
// A new private directory under `parent`, by default the system's temporary
// directory ($TMPDIR, else /tmp); "" when none can be made.
std::string make_temp_dir(const char* prefix, const char* parent = nullptr);
bool remove_dir(const char* name);
// The name made absolute against the current directory, "." and ".." parts
// resolved (the system's own full-path resolution where it has one).
std::string full_path(const char* name);

// A read-only private mapping of the whole file; null when the file is empty or
// cannot be mapped.
const uint8_t* map_whole(int fd, uint64_t size);
void unmap_whole(const uint8_t* base, uint64_t size);
// Lets the system drop the pages of [p, p + len) that lie wholly inside a
// mapping made by map_whole (they are read again from the file if touched);
// memory outside such a mapping is left alone.
void release_mapped(const uint8_t* p, uint64_t len);

// Standard output, or kNoHandle when the process has none.
int std_output();
// Standard error, or kNoHandle when the process has none.
int std_error();
void ignore_broken_pipes();
// A write past the file-size limit fails (EFBIG) instead of ending the process,
// so that a derived file's temporary is removed and the failure reported.
void ignore_file_size_signal();

struct DirEntry {
  std::string name;
  bool is_dir = false;
  uint64_t size = 0;
};
bool has_wildcard(const char* name);
// The directory search: an exact name (looked up as it stands) or a pattern whose
// last component holds '*' or '?'; "." and ".." never match. On POSIX the
// pattern is matched with fnmatch rules (a leading '.' not special) and the
// matches come in byte order of their names; on Windows the system's search
// matches and orders them. Returns false when nothing matches.
bool find_entries(const char* pattern, std::vector<DirEntry>& out);

bool current_dir(char* buf, size_t size);
bool module_path(char* buf, size_t size);
const char* environment(const char* name);

// One key from the terminal, without echo, with any further pending input
// discarded. Returns -1 at once when standard input is not a terminal.
int read_key();

// Calendar fields of a time in seconds since 1970 (UTC or local time).
bool utc_fields(int64_t seconds, std::tm* out);
bool local_fields(int64_t seconds, std::tm* out);

}  // namespace plat
