// The import trail: the lists of names looked up and paths dumped, the
// search directories, the lookup of one name, and the dump of one found file.
#include "viewers/executable/import_trail.h"

#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

#include "kit/json.h"
#include "kit/mapped_file.h"
#include "kit/names.h"
#include "kit/output.h"
#include "kit/run_inputs.h"
#include "kit/text_scan.h"
#include "platform/platform.h"
#include "viewers/executable/image_dump.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/import_queue.h"

namespace {

void free_trail_lists(ImportTrail& t) {
  t.search_dirs.clear();
  t.search_dirs_built = false;
  t.paths_found.clear();
  t.queue.clear();
  t.listings.clear();
}

// Appends a directory unless the list holds it; paths that do not fit a
// node are left out rather than cut.
void add_search_dir(ImportTrail& t, const std::string& dir) {
  if (dir.size() > kTrailNameSize - 1 || trail_list_holds(t.search_dirs, dir.c_str())) return;
  trail_list_append(t.search_dirs, dir.c_str(), dir.size());
}

// The full path of a name, with "." and ".." steps and doubled separators
// taken out.
std::string full_path(const char* name) { return plat::full_path(name); }

// The image's own directory first, then every directory of PATH.
void build_search_dirs(ImportTrail& t, const char* image_name) {
  std::string own = full_path(image_name ? image_name : "");
  add_search_dir(t, own.substr(0, own.find_last_of(plat::kPathSeparators) + 1));
  const char* env = plat::environment("PATH");
  std::string path = env ? env : "";
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find(plat::kPathListSeparator, at);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(at, end - at);
    if (!dir.empty()) {
      if (std::strchr(plat::kPathSeparators, dir.back()) == nullptr) dir += plat::kPathSeparator;
      add_search_dir(t, dir);
    }
    at = end + 1;
  }
  t.search_dirs_built = true;
}

// A name from an import table is taken as a file name only: a separator,
// a wildcard or a step up would let the table choose a file outside the
// search directories.
bool plain_file_name(const char* name) {
  if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "/\\*?") == nullptr;
}

const std::vector<plat::DirEntry>& listing_of(ImportTrail& t, const std::string& dir) {
  for (const ImportTrail::DirListing& l : t.listings)
    if (l.dir == dir) return l.entries;
  ImportTrail::DirListing& l = t.listings.emplace_back();
  l.dir = dir;
  plat::find_entries((dir + "*").c_str(), l.entries);
  return l.entries;
}

// The path of the name in one directory: the name as it stands, or else a
// file there whose name differs from it only in letter case.
bool find_in_dir(ImportTrail& t, const std::string& dir, const char* name, std::string* path) {
  std::string exact = dir + name;
  if (exact.size() > kTrailNameSize - 1) return false;
  std::vector<plat::DirEntry> hit;
  if (plat::find_entries(exact.c_str(), hit) && !hit.empty() && !hit[0].is_dir) {
    *path = exact;
    return true;
  }
  for (const plat::DirEntry& e : listing_of(t, dir)) {
    if (e.is_dir || !equals_nocase(e.name.c_str(), name)) continue;
    *path = dir + e.name;
    return true;
  }
  return false;
}

// Looks one name up: where it is found, and what the trail did with it.
TrailResult trail_lookup(ImportTrail& t, const char* name, const char* image_name, std::string* path) {
  if (!t.search_dirs_built) build_search_dirs(t, image_name);
  if (!plain_file_name(name)) return TrailResult::NotLookedUp;
  for (const TrailNode& dir : t.search_dirs) {
    if (!find_in_dir(t, dir.name, name, path)) continue;
    if (trail_list_holds(t.paths_dumped, path->c_str())) return TrailResult::DoneAbove;
    if (trail_list_holds(t.paths_found, path->c_str())) return TrailResult::Done;
    trail_list_append(t.paths_found, path->c_str(), path->size());
    return TrailResult::Added;
  }
  return TrailResult::NotFound;
}

}  // namespace

void import_trail_dump(const char* path) {
  // Found by name beside the image: a regular file only (a FIFO or a device
  // of that name would stall the trail or read as nothing).
  MappedFile found;
  if (!found.open(path)) {
    if (gpWork->verbosity >= 1) out_message("WARNING: File [%s] is not a regular file: NOT read!\r\n", path);
    return;
  }
  if (is_output_file(found.handle())) {
    out_message("ERROR: Input file [%s] is the output file of this run: NOT read!\r\n", path);
    return;
  }
  // A file the trail reads is an input of the run like any named one.
  FileView seen{};
  seen.hFile = found.handle();
  note_run_input(&seen);
  WorkRec* w = gpWork;
  const uint64_t size = found.size();
  json().set_size(size);
  const uint32_t size32 = (size >> 32) != 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
  const uint8_t* view = found.view(path);
  if (view == nullptr) return;
  ImageContext dll;
  dll.file = ByteView(view, size32);
  dll.name = path;
  image_dump_kind(dll);
  if (w->verbosity >= 1) {
    if (w->gdwEnd != 0 && w->gdwEnd < size)
      out_message("Done [%s] Ended after %" PRIu64 " byte offset.\r\n", path, w->gdwEnd);
    else
      out_message("Completed [%s] = %" PRIu64 " Bytes.\r\n", path, kSeesLargeFiles ? size : uint64_t{size32});
  }
}

namespace {

// The lines of the lookups' results, after " found [PATH]" for a found file.
constexpr NameRow kResultLines[] = {
    {static_cast<uint32_t>(TrailResult::Added), "... added\r\n"},
    {static_cast<uint32_t>(TrailResult::DoneAbove), "... done above.\r\n"},
    {static_cast<uint32_t>(TrailResult::Done), "... done...\r\n"},
    {static_cast<uint32_t>(TrailResult::NotFound), " NOT FOUND!\r\n"},
    {static_cast<uint32_t>(TrailResult::NotLookedUp), " NOT LOOKED UP (not a plain file name)!\r\n"},
};

// The trail as the console shows it: each lookup's line, each found file
// dumped where it comes, and the closing report.
class TrailPrinter : public TrailSink {
 public:
  void lookup(const char* name, TrailResult result, const char* path) override {
    out_message("Processing %s...", name);
    if (path != nullptr) out_message(" found [%s]", path);
    out_text(name_of(NameTable(kResultLines), static_cast<uint32_t>(result), ""));
  }
  void file(const char* path) override { import_trail_dump(path); }
  void pass_end() override {}
  void report(const ImportTrail& t) override {
    out_text("Done ");
    for (const TrailNode& n : t.names_looked) out_message("%s ", n.name);
    out_text("\r\n");
    for (const TrailNode& n : t.paths_dumped) out_message("%s\r\n", n.name);
  }
};

}  // namespace

void import_trail_reset(ImportTrail& trail) {
  free_trail_lists(trail);
  trail.names_looked.clear();
  trail.paths_dumped.clear();
  trail.running = false;
}

void walk_import_trail(ImportTrail& trail, const ImageContext& image, TrailSink& sink) {
  if (trail.running) return;
  TrailStep running(trail);
  TrailList pass_names, pass_paths;
  while (image_options().gbFollowImports) {
    if (!trail.queue.take(pass_names)) break;
    for (const TrailNode& n : pass_names) {
      if (trail_list_holds(trail.names_looked, n.name)) continue;
      std::string path;
      const TrailResult result = trail_lookup(trail, n.name, image.name, &path);
      const bool found = result != TrailResult::NotFound && result != TrailResult::NotLookedUp;
      sink.lookup(n.name, result, found ? path.c_str() : nullptr);
    }
    trail_list_move(pass_names, trail.names_looked);
    if (trail_list_move(trail.paths_found, pass_paths)) {
      for (TrailNode& p : pass_paths) {
        if (trail_list_holds(trail.paths_dumped, p.name)) continue;
        p.mark = 1;
        sink.file(p.name);
      }
    }
    trail_list_move(pass_paths, trail.paths_dumped);
    sink.pass_end();
  }
  free_trail_lists(trail);
  if (image_options().gbFollowImports) sink.report(trail);
}

void import_trail(ImportTrail& trail, const ImageContext& image) {
  TrailPrinter printer;
  walk_import_trail(trail, image, printer);
}
