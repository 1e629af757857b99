// From an input name to mapped files handed to the dispatcher.
#include "app/input.h"

#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

#include "app/stream_input.h"
#include "app/viewers.h"
#include "kit/formatters.h"
#include "kit/json.h"
#include "kit/mapped_file.h"
#include "kit/output.h"
#include "kit/run_inputs.h"
#include "platform/platform.h"

void expand_input_at(const char* name, int depth);

namespace {

// Offers the open file's name to the named viewers whose switch is set; true
// when one of them ended it. The file is closed first, since they open it
// themselves; otherwise it is opened again into *h for the dispatch (left
// kNoHandle when that fails).
bool hand_to_named_viewers(const char* name, Handle* h) {
  // A pipe or a device cannot be opened a second time for the same bytes and
  // has no files beside it: it goes to these viewers as a file they cannot
  // open (their result 0), and keeps its handle for the dispatch.
  const bool stream = !plat::is_mappable(*h);
  bool closed = false;
  for (const ViewerRow& v : viewer_rows()) {
    if (v.view_named == nullptr || gpWork->*v.flag == 0) continue;
    if (stream) {
      if (gpWork->verbosity >= 1)
        out_message("WARNING: [%s] is a pipe or device: %s reads named files only!\r\n", name, v.switches);
      if (!ends_dispatch(v.ends, 0)) continue;
      plat::close_file(*h);
      *h = kNoHandle;
      return true;
    }
    if (!closed) {
      uint64_t size = 0;
      if (plat::file_size(*h, &size)) json().set_size(size);
      // It is an input of the run like any mapped file, whichever viewer reads it.
      FileView seen{};
      seen.pszName = name;
      seen.hFile = *h;
      note_run_input(&seen);
      plat::close_file(*h);
      *h = kNoHandle;
      closed = true;
    }
    json().set_viewer(row_family(v));
    if (ends_dispatch(v.ends, v.view_named(name))) return true;
  }
  if (closed) open_read(name, h, 0);
  return false;
}

bool exists(const std::string& path) {
  std::vector<plat::DirEntry> found;
  return plat::find_entries(path.c_str(), found);
}

// The walk up a path that does not open: the first prefix that exists, and
// the part of the name after it.
void walk_up(const char* name) {
  std::string path(name);
  for (;;) {
    size_t cut = path.find_last_of(plat::kPathSeparators);
    if (cut == std::string::npos) return;
    path.resize(cut);
    if (!path.empty() && exists(path)) {
      out_message("ADVICE: Did find [%s]!\r\n   Appears an error in [%s]?\r\n", path.c_str(), name + cut + 1);
      return;
    }
  }
}

// The JSON document of one input name, from the moment the name is taken up
// to the end of its turn, whatever way the turn ends.
class InputDocument {
 public:
  explicit InputDocument(const char* name) { json_open_file(name); }
  ~InputDocument() { json_close_file(); }
  InputDocument(const InputDocument&) = delete;
  InputDocument& operator=(const InputDocument&) = delete;
};

void expand_matches(const char* pattern, int depth) {
  const int v = gpWork->verbosity;
  std::string prefix(std::strlen(pattern) + 1, '\0');
  prefix.resize(path_dir(prefix.data(), prefix.size(), pattern));
  if (v > 8) out_text("ADVICE: Trying FindFirstFile...\r\n");
  std::vector<plat::DirEntry> matches;
  if (!plat::find_entries(pattern, matches)) {
    if (v > 8) out_message("WARNING: Unable to OPEN/FIND file(s)\nlike [%s]!\r\n", pattern);
    return;
  }
  static unsigned g_searches = 0;
  if (v > 8) out_message("ADVICE: Got FIND Handle %X...\r\n", ++g_searches);
  int count = 0;
  for (const plat::DirEntry& e : matches) {
    if (e.is_dir) continue;
    std::string full = prefix + e.name;
    expand_input_at(full.c_str(), depth + 1);
    ++count;
  }
  if (count == 0 && gpWork->verbosity >= 1) out_message("WARNING: Unable to FIND any file(s)\nlike [%s]!\r\n", pattern);
}

// depth is 1 for a wildcard's match: a match is opened like any name, but its
// own name (which may hold '*' or '?' on POSIX) is never expanded again.
void take_up_input(const char* name, int depth) {
  WorkRec* w = gpWork;
  InputDocument document(name);
  {
    std::vector<plat::DirEntry> found;
    if (!plat::find_entries(name, found) && w->verbosity >= 1) out_message("Processing File [%s]...\r\n", name);
  }
  Handle h = kNoHandle;
  if (open_read(name, &h, 0) != kNoHandle) {
    if (is_output_file(h)) {
      // Reading the file the run is writing would feed the output back into itself.
      out_message("ERROR: Input file [%s] is the output file of this run: NOT read!\r\n", name);
      plat::close_file(h);
      return;
    }
    // The wildcard flag belongs to each name: set for a wildcard's match,
    // clear for a name given directly.
    w->gbWildcard = depth > 0 ? 1 : 0;
    // With -cab and -shp the name goes to the cabinet lister or the
    // shapefile viewer before anything is mapped.
    if (hand_to_named_viewers(name, &h)) return;
    if (h != kNoHandle) {
      process_file(name, h);
      plat::close_file(h);
      w->fv.hFile = kNoHandle;
      return;
    }
    // The file that a viewer passed on no longer opens: as for any name
    // that does not open.
  }
  const bool wild = has_wildcard(name) && depth == 0;
  w->gbWildcard = has_wildcard(name);
  if (wild) {
    // A pattern has no document of its own: each of its matches has one.
    json().discard();
    if (w->verbosity >= 1) out_message("ADVICE: Using [%s] for searching ...\r\n", name);
    expand_matches(name, depth);
    return;
  }
  if (w->verbosity >= 1) {
    out_message("WARNING: Open file [%s] FAILED!\r\n", name);
    // A name that exists but does not open (a directory, a file without read
    // permission) has no wrong part in its path; only a file that another
    // process holds (a sharing violation, never on POSIX) earns the hint.
    if (plat::last_open_locked() && exists(name))
      out_text("This CAN not happen! Is file LOCKED by another process?\r\n");
    else if (!exists(name))
      walk_up(name);
    out_message("WARNING: Unable to OPEN file [%s]!\r\n", name);
  }
}

}  // namespace

void expand_input_at(const char* name, int depth) {
  take_up_input(name, depth);
  // The files a viewer found while reading the input come after its document.
  after_input_steps();
}

void expand_input(const char* name) { expand_input_at(name, 0); }

void process_file(const char* name, Handle file) {
  WorkRec* w = gpWork;
  FileView& fv = w->fv;
  fv.pszName = name;
  fv.pText = w->gcLineBuf;
  if (file == kNoHandle) {
    if (w->verbosity >= 1) out_message("ERROR: Unable to OPEN file [%s]!\r\n", name);
    return;
  }
  fv.hFile = file;
  note_run_input(&fv);  // whatever takes it, no file the run writes may replace it
  // A pipe or a device cannot be mapped: its bytes are read whole and then
  // viewed exactly as a file that holds them.
  MappedFile input;
  const uint64_t limit = stream_limit();
  if (!stream_read_done(name, input.load(file, limit), limit, input.stream_got())) return;
  const uint64_t size = input.size();
  json().set_size(size);
  fv.qwSize = size;
  fv.dwSizeLow = static_cast<uint32_t>(size);
  fv.dwSizeHigh = static_cast<uint32_t>(size >> 32);
  if constexpr (kSeesLargeFiles)
    fv.dwSize = static_cast<FileSize>(size);
  else
    fv.dwSize = fv.dwSizeHigh == 0 ? fv.dwSizeLow : 0xFFFFFFFFu;
  fv.dwLength = fv.dwSize;
  const uint8_t* view = input.view(name);
  if (view == nullptr) return;
  fv.pData = fv.pView = view;
  fv.hMapping = 1;
  dispatch_file(&fv);
  if (w->verbosity >= 1) {
    // A 64-bit build reports the whole size; a 32-bit one its low half.
    const uint64_t seen = kSeesLargeFiles ? size : fv.dwSizeLow;
    if (w->gdwEnd != 0 && w->gdwEnd < seen)
      out_message("Done [%s] Ended after %s byte offset.\r\n", name, commas_i64(static_cast<int64_t>(w->gdwEnd)));
    else
      out_message("Completed [%s] = %" PRIu64 " Bytes.\r\n", name, seen);
  }
  input.release();  // the mapping, or the stream's block
  fv.pData = fv.pView = nullptr;
  fv.hMapping = 0;
}

Handle open_read(const char* name, Handle* slot, int read_write) {
  Handle h = plat::open_existing(name, read_write != 0);
  if (slot != nullptr) *slot = h;
  return h;
}

long read_bytes(Handle file, void* buf, size_t count) {
  if (file == kNoHandle || buf == nullptr || count == 0) return 0;
  long n = plat::read_file(file, buf, count);
  return n < 0 ? 0 : n;
}

int has_wildcard(const char* name) { return plat::has_wildcard(name) ? 1 : 0; }

size_t path_dir(char* dest, size_t size, const char* name) {
  if (size == 0) return 0;
  dest[0] = '\0';
  size_t cut = 0;
  for (size_t i = 1; name[0] != '\0' && name[i] != '\0'; ++i)
    if (name[i] == '/' || name[i] == '\\') cut = i + 1;
  if (cut == 0 || cut >= size) return 0;
  std::memcpy(dest, name, cut);
  dest[cut] = '\0';
  return cut;
}
