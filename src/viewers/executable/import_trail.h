// The import trail (option F): the DLLs that the dumped images import, found
// in the first image's own directory and along PATH and dumped in turn,
// until no new name turns up.
#pragma once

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
};

// The trail step, run last in every image dump; it does nothing unless F is
// on and no trail step is running already (the images it dumps run it too).
// The search starts in the directory of `image`, the first image dumped.
void import_trail(ImportTrail& trail, const ImageContext& image);
// Forgets everything of a trail that ended without its closing report.
void import_trail_reset(ImportTrail& trail);
