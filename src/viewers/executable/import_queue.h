// The names that the import printer hands to the import trail: DLL names seen
// in import tables, each kept once whatever its letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

constexpr size_t kTrailNameSize = 260;  // up to 259 characters and a NUL
// A queue never holds more names than this; real images import a few dozen.
constexpr size_t kImportQueueLimit = 4096;

struct TrailNode {
  uint32_t mark = 0;
  char name[kTrailNameSize] = {};
};
// A doubly linked list of names in the order they were met.
using TrailList = std::list<TrailNode>;

// DLL names seen in import tables since the last pass of the trail.
extern TrailList gImportQueue;

// True when the list holds the name (letter case ignored).
bool trail_list_holds(const TrailList& list, const char* name);
// Appends a name (cut to 259 characters) to the list's tail.
void trail_list_append(TrailList& list, const char* name, size_t len);
// Moves every node of `from` into `to` in order; a name that `to` already
// holds is dropped. True when anything was appended.
bool trail_list_move(TrailList& from, TrailList& to);

// Queues a DLL name unless the queue holds it already or is full.
void import_queue_add(const char* name, size_t len);
// Takes every queued name out of the queue into `to` (as trail_list_move).
bool import_queue_take(TrailList& to);
void import_queue_clear();
