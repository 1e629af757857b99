// shapelib's file services over whole mappings of the files it opens. Each
// file is opened by name through the platform layer, without waiting on a
// FIFO, and only a regular file is taken; it is mapped whole and noted as an
// input of the run, so that no file the run writes replaces it. Reads are
// served from the mapping; writes, flushes to disk and removals are refused.
#pragma once

#include <shapefil.h>

#include "kit/byteview.h"

// Fills every service of `hooks`; the library's messages go to `error`.
void shp_mapped_hooks(SAHooks* hooks, void (*error)(const char* message));

// The files the library opens through those services during one listing.
// It reads the whole index when it opens the pair and closes the .shx at
// once; its mapping is kept here until the scope ends, for the check of each
// entry against the same bytes.
class ShpFilesScope {
 public:
  ShpFilesScope() = default;
  ~ShpFilesScope();
  ShpFilesScope(const ShpFilesScope&) = delete;
  ShpFilesScope& operator=(const ShpFilesScope&) = delete;
  // The .shp that the library holds open (empty while it holds none), valid
  // until it closes the file.
  ByteView shapes() const;
  // The last .shx it opened, valid until the scope ends.
  ByteView index() const;
};
