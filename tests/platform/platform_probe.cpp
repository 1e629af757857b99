// Runs the platform layer through its services in a fresh directory and
// prints what each one gave, in words that do not depend on the system. The
// POSIX build (ctest) and the Windows build (scripts/test-windows, under
// Wine) must print exactly tests/platform/probe.out, so both sides of the
// layer are held to one account. Lines that only one side can give (a
// sharing violation, the Windows separators) are checked here and printed as
// the same word on both.
// Usage: platform_probe   (run in an empty directory, with TZ=UTC)
//        platform_probe --key   (reads one key from the terminal)
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/entry_lookup.h"
#include "platform/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// Four groups of checks run in a fixed order from main, and each answer becomes one line of output
// through say or a printf. The groups share the working directory: files() leaves a.bin with three
// bytes and b.txt, directories() adds sub and lists all three, and system_only() creates its own
// files last so that they stay out of those listings. A "no" is not a failure in itself, since
// some lines ask for something that ought to be refused. The exit code stays 0 whatever the
// answers are, so only a comparison of the output shows a difference.
void say(const char* what, bool ok) { std::printf("%s: %s\n", what, ok ? "yes" : "no"); }

// A getter that returns false gives a "refused" line, so a time out of range is part of the
// account and does not stop the run.
void print_fields(const char* kind, int64_t seconds, bool (*get)(int64_t, std::tm*)) {
  std::tm t{};
  if (!get(seconds, &t)) {
    std::printf("%s %" PRId64 ": refused\n", kind, seconds);
    return;
  }
  // The year is widened before 1900 is added: tm_year can be as high as 2147483647, and the sum
  // 2147485547 does not fit an int.
  std::printf("%s %" PRId64 ": %lld-%02d-%02d %02d:%02d:%02d wday %d yday %d\n", kind, seconds,
              static_cast<long long>(t.tm_year) + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
              t.tm_wday, t.tm_yday);
}

// Entries are joined by spaces in the order find_entries gives them, with no sorting here, so that
// order is compared too. A three-byte a.bin comes out as a.bin(3), and a directory has a slash
// before its size.
std::string names_of(const char* pattern) {
  std::vector<plat::DirEntry> found;
  if (!plat::find_entries(pattern, found)) return "(none)";
  std::string out;
  for (const plat::DirEntry& e : found)
    out += (out.empty() ? "" : " ") + e.name + (e.is_dir ? "/" : "") + "(" + std::to_string(e.size) + ")";
  return out;
}

// The text is sized from file_size, filled by a single read and then cut to the count that came
// back, so a short read shows as shorter text and not as NUL padding. Failures come back as words
// in brackets, which land in the printed line.
std::string read_all(const char* name) {
  int fd = plat::open_existing(name, false);
  plat::FileGuard guard(fd);
  uint64_t size = 0;
  if (fd == plat::kNoHandle || !plat::file_size(fd, &size)) return "(cannot open)";
  std::string text(static_cast<size_t>(size), '\0');
  long n = plat::read_file(fd, text.data(), text.size());
  if (n < 0) return "(cannot read)";
  text.resize(static_cast<size_t>(n));
  return text;
}

// True only when every byte was taken. The length comes from strlen, so the text cannot hold a
// NUL.
bool write_file(const char* name, const char* text) {
  int fd = plat::create_file(name);
  plat::FileGuard guard(fd);
  return fd != plat::kNoHandle && plat::write_all(fd, text, std::strlen(text)) == std::strlen(text);
}

void times() {
  // The list pairs values on both sides of a limit. -1 is 1969-12-31 23:59:59, which a division
  // rounding toward zero would get wrong, and 86399 is the last second of 1970-01-01.
  const int64_t kSeconds[] = {INT64_MIN,
                              -67768040609740801LL,  // a year below the field's range
                              -62167219200LL,        // 0000-01-01
                              -2208988800LL,         // 1900-01-01
                              -1,
                              0,
                              86399,
                              951782400,     // 2000-02-29
                              4107542399LL,  // 2100-02-28 23:59:59
                              253402300799LL,
                              67768036191676799LL,  // the last second the field can hold
                              67768036191676800LL,
                              INT64_MAX};
  for (int64_t s : kSeconds) print_fields("utc", s, plat::utc_fields);
  // The probe runs with TZ=UTC: local time is UTC then on both systems.
  for (int64_t s : kSeconds) print_fields("local", s, plat::local_fields);
}

void files() {
  say("create a.bin", write_file("a.bin", "0123456789"));
  say("create b.txt", write_file("b.txt", "bee"));
  std::printf("a.bin holds: %s\n", read_all("a.bin").c_str());

  // This one handle serves the size, the map, the partial reads and the identity below, and is
  // closed before a.bin is appended to and replaced.
  int fd = plat::open_existing("a.bin", false);
  uint64_t size = 0;
  say("size of a.bin", plat::file_size(fd, &size) && size == 10);
  const uint8_t* map = plat::map_whole(fd, size);
  say("map of a.bin", map != nullptr && std::memcmp(map, "0123456789", 10) == 0);
  plat::release_mapped(map, size);
  // The byte is read after release_mapped on purpose: a "yes" means the range still gives the
  // file's data. The check has to stay ahead of unmap_whole.
  say("map after release", map != nullptr && map[9] == '9');
  plat::unmap_whole(map, size);
  say("a.bin can be mapped", plat::is_mappable(fd));
  {
    char part[16];
    // The first two reads are stored before the printf because the order in which arguments are
    // evaluated is not fixed. With ten bytes in the file the counts are 4, then 6, then 0 at the
    // end.
    const long first = plat::read_part(fd, part, 4);
    const long rest = plat::read_part(fd, part, sizeof part);
    std::printf("a.bin read in parts: %ld %ld %ld\n", first, rest, plat::read_part(fd, part, sizeof part));
  }
  plat::FileIdentity by_handle = plat::file_identity(fd);
  plat::FileIdentity by_name;
  // The last condition rules out a false match: two lookups that both left a default identity
  // would compare equal.
  say("identity by handle and by name agree",
      plat::name_identity("a.bin", &by_name) && by_name == by_handle && !(by_name == plat::FileIdentity()));
  plat::FileIdentity other;
  say("another file has another identity", plat::name_identity("b.txt", &other) && !(other == by_handle));
  plat::close_file(fd);

  // A size of zero has to give a non-null pointer even with no handle, so that a null result can
  // keep its meaning of failure.
  say("empty file maps", plat::map_whole(plat::kNoHandle, 0) != nullptr);
  {
    // The null device is a stream: it cannot be mapped and ends at once.
#ifdef _WIN32
    const int dev = plat::open_existing("NUL", false);
#else
    const int dev = plat::open_existing("/dev/null", false);
#endif
    plat::FileGuard g(dev);
    char part[4];
    say("null device can be mapped", plat::is_mappable(dev));
    std::printf("null device reads: %ld\n", plat::read_part(dev, part, sizeof part));
  }
  // The amount differs between machines, so only a floor of 16 MiB (1 << 24 bytes) is tested and
  // the number is not printed.
  say("physical memory is known", plat::physical_memory() >= (uint64_t{1} << 24));
  say("missing name opens", plat::open_existing("missing.bin", false) != plat::kNoHandle);
  // This asks about the open just above, so no other open may come between the two lines.
  say("missing name is locked", plat::last_open_locked());
  say("directory opens", plat::open_existing(".", false) != plat::kNoHandle);
  // The kinds are printed as their enumerator values, so reordering NameKind changes the output.
  std::printf("kind of a.bin: %d, of '.': %d, of missing.bin: %d\n", static_cast<int>(plat::name_kind("a.bin")),
              static_cast<int>(plat::name_kind(".")), static_cast<int>(plat::name_kind("missing.bin")));

  // The guard's scope ends with the lambda, before read_all opens the file again. The position is
  // moved to the end before the write, so a.bin should then read 0123456789AB.
  say("append opens a.bin", [] {
    int h = plat::open_existing("a.bin", true);
    plat::FileGuard g(h);
    return h != plat::kNoHandle && plat::seek_to_end(h) && plat::write_all(h, "AB", 2) == 2;
  }());
  std::printf("a.bin holds: %s\n", read_all("a.bin").c_str());

  std::string temp;
  int t = plat::create_temp_beside("a.bin", &temp);
  say("temporary file beside a.bin", t != plat::kNoHandle && !temp.empty());
  say("temporary file written", plat::write_all(t, "new", 3) == 3);
  // The temporary file is closed before the rename. Afterwards a.bin holds the three bytes "new",
  // and directories() relies on that size.
  plat::close_file(t);
  say("renamed onto a.bin", plat::rename_file(temp.c_str(), "a.bin"));
  std::printf("a.bin holds: %s\n", read_all("a.bin").c_str());
  say("temporary name gone", plat::name_kind(temp.c_str()) == plat::NameKind::Missing);

  std::string target;
  say("a.bin is its own link target", plat::link_target("a.bin", &target) && target == "a.bin");
  // No new.bin exists at this point: a name without a file has to succeed as well and come back
  // unchanged.
  say("a new name is its own link target", plat::link_target("new.bin", &target) && target == "new.bin");
}

void directories() {
  std::string dir = plat::make_temp_dir("probe", ".");
  say("private directory made", !dir.empty() && plat::name_kind(dir.c_str()) == plat::NameKind::Other);
  const std::string inner = dir + plat::kPathSeparator + "c.bin";
  say("file in it", write_file(inner.c_str(), "c"));
  // The pattern is printed as a plain "*" because the directory's made-up name can differ from run
  // to run.
  std::printf("files like %s: %s\n", "*", names_of((dir + plat::kPathSeparator + "*").c_str()).c_str());
  // The removal is tried first while c.bin is still inside, then again once the file is gone, so
  // the two lines show the refusal and the success.
  say("directory with a file removed", plat::remove_dir(dir.c_str()));
  say("file removed", plat::remove_file(inner.c_str()));
  say("empty directory removed", plat::remove_dir(dir.c_str()));

  // The directory is made under a generated name and then renamed, which gives the listings below
  // a fixed name to print.
  say("sub made", [] {
    std::string d = plat::make_temp_dir("sub", ".");
    return !d.empty() && plat::rename_file(d.c_str(), "sub");
  }());
  say("file in sub", write_file("sub/d.bin", "dd"));
  std::printf("*.bin: %s\n", names_of("*.bin").c_str());
  std::printf("?.txt: %s\n", names_of("?.txt").c_str());
  std::printf("*: %s\n", names_of("*").c_str());
  std::printf("sub/*: %s\n", names_of("sub/*").c_str());
  std::printf("a.bin: %s\n", names_of("a.bin").c_str());
  std::printf("sub: %s\n", names_of("sub").c_str());
  plat::EntryInfo info;
  // The clock's seconds are shifted and scaled to ten-millionths of a second to match write_time.
  // On that scale 36000000000 is 3600 seconds, so the file's time may lie up to an hour either
  // side of now.
  const int64_t now = (plat::now_seconds() + 11644473600LL) * 10000000LL;
  say("exact lookup of a.bin", plat::lookup_entry("a.bin", &info) && !info.is_dir && info.size == 3 &&
                                   info.write_time + 36000000000ULL > static_cast<uint64_t>(now) &&
                                   info.write_time < static_cast<uint64_t>(now) + 36000000000ULL);
  say("exact lookup of sub", plat::lookup_entry("sub", &info) && info.is_dir && info.size == 0);
  // A lookup that expanded the pattern would find a.bin and print "yes"; an exact one has no file
  // of this name.
  say("exact lookup of *.bin", plat::lookup_entry("*.bin", &info));
  std::printf("*.zzz: %s\n", names_of("*.zzz").c_str());
  std::printf("missing/*.bin: %s\n", names_of("missing/*.bin").c_str());
  std::printf("full path of sub/./x/../d.bin ends in the name: %s\n", [] {
    // There is no directory x, so "x/.." has to be folded in the text of the path. Only the tail
    // is compared, since the part before it depends on where the probe runs.
    std::string f = plat::full_path("sub/./x/../d.bin");
    std::string want = std::string("sub") + plat::kPathSeparator + "d.bin";
    return f.size() > want.size() && f.compare(f.size() - want.size(), want.size(), want) == 0 &&
                   plat::name_kind(f.c_str()) == plat::NameKind::Regular
               ? "yes"
               : "no";
  }());
  char cwd[4096];
  say("current directory", plat::current_dir(cwd, sizeof cwd) && cwd[0] != '\0');
  char small[2];
  say("current directory into 2 bytes", plat::current_dir(small, sizeof small));
  char self[4096];
  say("module path", plat::module_path(self, sizeof self) && plat::name_kind(self) == plat::NameKind::Regular);
  const char* probe = plat::environment("ZINTH_PROBE");
  // The value itself is printed, so both runs need the variable set alike.
  std::printf("ZINTH_PROBE: %s\n", probe != nullptr ? probe : "(unset)");
  std::printf("ZINTH_PROBE_UNSET: %s\n", plat::environment("ZINTH_PROBE_UNSET") ? "set" : "(unset)");
  say("no key without a terminal", plat::read_key() == -1);
  say("wildcard in a?c", plat::has_wildcard("a?c"));
  say("wildcard in abc", plat::has_wildcard("abc"));
}

// What only one side can show: Windows refuses a file that another opener
// holds without sharing, and takes '\\' and '/' both.
void system_only() {
#ifdef _WIN32
  int held = plat::create_file("held.bin");  // created without sharing
  // last_open_locked is read right after the refused open, while the first handle is still held.
  // Once that is closed, the next open must succeed and also clear the answer.
  bool refused = plat::open_existing("held.bin", false) == plat::kNoHandle && plat::last_open_locked();
  plat::close_file(held);
  bool opens_after = [] {
    int h = plat::open_existing("held.bin", false);
    plat::FileGuard g(h);
    return h != plat::kNoHandle && !plat::last_open_locked();
  }();
  say("system: a file held without sharing", refused && opens_after);
  say("system: a replacement keeps the attributes of the file it replaces", [] {
    if (!write_file("kept.bin", "old") || !::SetFileAttributesW(L"kept.bin", FILE_ATTRIBUTE_HIDDEN)) return false;
    std::string temp;
    int t = plat::create_temp_beside("kept.bin", &temp);
    plat::close_file(t);
    return t != plat::kNoHandle && plat::rename_file(temp.c_str(), "kept.bin") &&
           (::GetFileAttributesW(L"kept.bin") & FILE_ATTRIBUTE_HIDDEN) != 0;
  }());
  say("system: separators", std::strcmp(plat::kPathSeparators, "\\/") == 0 && plat::kPathListSeparator == ';' &&
                                !plat::kSlashBeginsNames && names_of("sub\\*") == names_of("sub/*"));
#else
  // A second open is expected to succeed here, so the condition is the reverse of the Windows one
  // while the printed label stays the same.
  int held = plat::create_file("held.bin");
  bool opens = plat::open_existing("held.bin", false) != plat::kNoHandle && !plat::last_open_locked();
  plat::close_file(held);
  say("system: a file held without sharing", opens);
  say("system: a replacement keeps the attributes of the file it replaces", [] {
    if (!write_file("kept.bin", "old") || ::chmod("kept.bin", 0640) != 0) return false;
    std::string temp;
    int t = plat::create_temp_beside("kept.bin", &temp);
    plat::close_file(t);
    struct stat st;
    // A rename alone would leave the temporary file's own mode in place, so 0640 shows that the
    // mode was carried over. The mask drops the file type bits from st_mode.
    return t != plat::kNoHandle && plat::rename_file(temp.c_str(), "kept.bin") && ::stat("kept.bin", &st) == 0 &&
           (st.st_mode & 07777) == 0640;
  }());
  say("system: separators",
      std::strcmp(plat::kPathSeparators, "/") == 0 && plat::kPathListSeparator == ':' && plat::kSlashBeginsNames);
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // the account's lines end in LF on both sides
#endif
  // This may replace argc and argv, so it comes before either is looked at.
  plat::program_arguments(&argc, &argv);
  // With --key: one key from the terminal (the test types it).
  if (argc == 2 && std::strcmp(argv[1], "--key") == 0) {
    const int key = plat::read_key();
    std::printf("key: %d\n", key);
    return key > 0 ? 0 : 1;
  }
  std::vector<plat::DirEntry> there;
  // Anything already present would show up in the listings. The files of an earlier run are enough
  // to stop here, and so is output redirected into this same directory.
  if (argc != 1 || plat::find_entries("*", there)) {
    std::fprintf(stderr, "usage: platform_probe (in an empty directory)\n");
    return 2;
  }
  times();
  files();
  directories();
  system_only();
  std::fflush(stdout);
  return 0;
}
