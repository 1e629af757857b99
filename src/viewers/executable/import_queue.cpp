// The import queue and the list operations of the import trail. The queue
// keeps a folded copy of its names beside the list, so that a table naming
// one DLL a million times costs a million look-ups, not a million scans.
#include "viewers/executable/import_queue.h"

#include <string>
#include <unordered_set>

#include "kit/text_scan.h"

TrailList gImportQueue;

namespace {

std::unordered_set<std::string> g_queued;  // folded names of gImportQueue

std::string folded(const char* name, size_t len) {
  if (len > kTrailNameSize - 1) len = kTrailNameSize - 1;
  std::string s(name, len);
  lower_text(s);
  return s;
}

}  // namespace

bool trail_list_holds(const TrailList& list, const char* name) {
  for (const TrailNode& n : list)
    if (equals_nocase(n.name, name)) return true;
  return false;
}

void trail_list_append(TrailList& list, const char* name, size_t len) {
  if (len > kTrailNameSize - 1) len = kTrailNameSize - 1;
  TrailNode& n = list.emplace_back();
  for (size_t i = 0; i < len && name[i] != '\0'; ++i) n.name[i] = name[i];
}

bool trail_list_move(TrailList& from, TrailList& to) {
  bool appended = false;
  while (!from.empty()) {
    if (trail_list_holds(to, from.front().name)) {
      from.pop_front();
      continue;
    }
    to.splice(to.end(), from, from.begin());
    appended = true;
  }
  return appended;
}

void import_queue_add(const char* name, size_t len) {
  if (gImportQueue.size() >= kImportQueueLimit) return;
  std::string key = folded(name, len);
  if (!g_queued.insert(key).second) return;
  trail_list_append(gImportQueue, name, len);
}

bool import_queue_take(TrailList& to) {
  g_queued.clear();
  return trail_list_move(gImportQueue, to);
}

void import_queue_clear() {
  g_queued.clear();
  gImportQueue.clear();
}
