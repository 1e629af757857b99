// The names that the import printer hands to the import trail: DLL names seen
// in import tables, each kept once whatever its letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_set>

constexpr size_t kTrailNameSize = 260;  // up to 259 characters and a NUL
// A queue never holds more names than this; real images import a few dozen.
constexpr size_t kImportQueueLimit = 4096;

struct TrailNode {
  uint32_t mark = 0;
  char name[kTrailNameSize] = {};
};
// A doubly linked list of names in the order they were met.
using TrailList = std::list<TrailNode>;

// True when the list holds the name (letter case ignored).
bool trail_list_holds(const TrailList& list, const char* name);
// Appends a name (cut to 259 characters) to the list's tail.
void trail_list_append(TrailList& list, const char* name, size_t len);
// Moves every node of `from` into `to` in order; a name that `to` already
// holds is dropped. True when anything was appended.
bool trail_list_move(TrailList& from, TrailList& to);

// DLL names seen in import tables since the last pass of the trail. The
// queue keeps a folded copy of its names beside the list, so that a table
// naming one DLL a million times costs a million look-ups, not a million
// scans.
class ImportQueue {
 public:
  // Queues a DLL name unless the queue holds it already or is full.
  void add(const char* name, size_t len);
  // Takes every queued name out of the queue into `to` (as trail_list_move).
  bool take(TrailList& to);
  void clear();
  const TrailList& names() const { return names_; }

 private:
  TrailList names_;
  std::unordered_set<std::string> folded_;
};
