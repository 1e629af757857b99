// The import trail (option F): the DLLs that the dumped images import, found
// in the first image's own directory and along PATH and dumped in turn,
// until no new name turns up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/import_queue.h"

// The trail of one run: the names the image dumps queue, and what the trail
// has looked up, found and dumped so far.
struct ImportTrail {
  ImportQueue queue;       // DLL names seen since the last pass
  TrailList names_looked;  // DLL names already looked up
  TrailList paths_dumped;  // full paths already dumped
  TrailList search_dirs;   // the directories searched, each ending in a separator
  TrailList paths_found;   // full paths found and not yet dumped
  bool running = false;
  bool search_dirs_built = false;
  // Listings of the search directories, read once per trail for the lookups
  // that differ from a file's name only in letter case.
  struct DirListing {
    std::string dir;
    std::vector<plat::DirEntry> entries;
  };
  std::vector<DirListing> listings;
  // The JSON form: the files the trail of the image at hand found, each read
  // into a document of its own once the image's document is written.
  std::vector<std::string> json_files;
};

// What one lookup of a DLL name came to.
enum class TrailResult : uint8_t {
  Added,        // found, and dumped in this pass
  DoneAbove,    // found, and dumped in an earlier pass
  Done,         // found, and another name of this pass found it first
  NotFound,     // in none of the search directories
  NotLookedUp,  // not a plain file name
};

// The steps of a trail in their order: the text prints each lookup and dumps
// each found file in turn; the JSON form writes them into the image's
// document and dumps the files after it.
class TrailSink {
 public:
  virtual ~TrailSink() = default;
  // `path` is the file found, or null.
  virtual void lookup(const char* name, TrailResult result, const char* path) = 0;
  // A found file not dumped yet, in the order of the dumps.
  virtual void file(const char* path) = 0;
  // The lookups of a pass and its files are over.
  virtual void pass_end() = 0;
  // The trail ended: the names looked up and the paths dumped.
  virtual void report(const ImportTrail& trail) = 0;
};

// The trail step, run last in every image dump; it does nothing unless F is
// on and no trail step is running already (the images it dumps run it too).
// The search starts in the directory of `image`, the first image dumped.
void import_trail(ImportTrail& trail, const ImageContext& image);
// The trail's passes over the names queued so far, handed to `sink`; as
// import_trail, it does nothing when a trail step is running already.
void walk_import_trail(ImportTrail& trail, const ImageContext& image, TrailSink& sink);
// Maps one found file and dumps it through the kind recognition, with an
// image context of its own (the trail's dump of a file, and the JSON form's).
void import_trail_dump(const char* path);
// Forgets everything of a trail that ended without its closing report.
void import_trail_reset(ImportTrail& trail);

// A trail step while it runs: no other step starts meanwhile, and the trail
// is forgotten on every path out of it, the exit of a fatal message too.
struct TrailStep {
  explicit TrailStep(ImportTrail& t) : trail(t) { trail.running = true; }
  ~TrailStep() { import_trail_reset(trail); }
  TrailStep(const TrailStep&) = delete;
  TrailStep& operator=(const TrailStep&) = delete;
  ImportTrail& trail;
};
