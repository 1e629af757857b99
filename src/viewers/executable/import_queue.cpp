// The import queue and the list operations of the import trail.
#include "viewers/executable/import_queue.h"

#include "kit/text_scan.h"

namespace {

// Cuts at the same length as trail_list_append, so long names that would be stored alike also
// share one key.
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
  // The node starts zeroed and len stays below its size, so the name always ends in a NUL.
  for (size_t i = 0; i < len && name[i] != '\0'; ++i) n.name[i] = name[i];
}

bool trail_list_move(TrailList& from, TrailList& to) {
  bool appended = false;
  while (!from.empty()) {
    if (trail_list_holds(to, from.front().name)) {
      from.pop_front();
      continue;
    }
    // splice relinks the node without copying it. Names repeated within `from` are dropped too, as
    // the first is already in `to`.
    to.splice(to.end(), from, from.begin());
    appended = true;
  }
  return appended;
}

void ImportQueue::add(const char* name, size_t len) {
  // Tested before the key is inserted, so a refused name leaves no key behind.
  if (names_.size() >= kImportQueueLimit) return;
  std::string key = folded(name, len);
  if (!folded_.insert(key).second) return;
  trail_list_append(names_, name, len);
}

bool ImportQueue::take(TrailList& to) {
  // The keys go with the names, so a later pass can queue the same name again.
  folded_.clear();
  return trail_list_move(names_, to);
}

void ImportQueue::clear() {
  folded_.clear();
  names_.clear();
}
