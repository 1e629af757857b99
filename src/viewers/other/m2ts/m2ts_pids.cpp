// The PID table of the run: one entry per PID and level in the order first
// seen, found again through a slot per possible PID, so that counting a
// packet never searches the table.
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "kit/output.h"
#include "viewers/other/m2ts/m2ts_parts.h"

namespace {

constexpr uint32_t kFirstRoom = 16;
// "\r\n" and nine blanks: the first line of a level holds four entries,
// every later line five.
constexpr const char* kLevelBreak = "\r\n         ";

// Room for one more entry; false when memory runs out.
bool make_room(PidTable& t) {
  if (t.entries == nullptr) {
    t.entries = static_cast<PidEntry*>(std::calloc(kFirstRoom, sizeof(PidEntry)));
    if (t.entries == nullptr) return false;
    t.room = kFirstRoom;
    return true;
  }
  if (t.used + 1 < t.room) return true;
  const uint64_t room = static_cast<uint64_t>(t.room) * 2;
  void* grown = std::realloc(t.entries, room * sizeof(PidEntry));
  if (grown == nullptr) return false;
  t.entries = static_cast<PidEntry*>(grown);
  t.room = static_cast<uint32_t>(room);
  return true;
}

void level_line(const PidTable& t, uint32_t level, uint32_t count) {
  if (count == 0) return;
  out_message("Level %u: ", level);
  uint32_t shown = 0;
  for (uint32_t i = 0; i < t.used; ++i) {
    const PidEntry& e = t.entries[i];
    if (e.level != level) continue;
    if (shown >= 4 && (shown - 4) % 5 == 0) out_text(kLevelBreak);
    out_message("%u(%" PRIu64 ") ", e.pid, e.count);
    ++shown;
  }
  out_text("\r\n");
}

}  // namespace

M2tsRun& m2ts_run() {
  static M2tsRun g_run;
  return g_run;
}

void pid_count(PidTable& t, uint16_t pid, int level) {
  uint32_t& slot = t.slot[level != 0][pid & (kPidValues - 1)];
  if (slot != 0) {
    ++t.entries[slot - 1].count;
    return;
  }
  if (!make_room(t)) return;
  t.entries[t.used] = {pid, level != 0 ? 1u : 0u, 1};
  slot = ++t.used;
}

void pid_summary(const PidTable& t) {
  if (t.entries == nullptr) return;
  uint32_t level1 = 0;
  for (uint32_t i = 0; i < t.used; ++i) level1 += t.entries[i].level;
  const uint32_t level0 = t.used - level1;
  out_message("Collected %u PIDs, %u level 0, %u level 1...\r\n", t.used, level0, level1);
  level_line(t, 0, level0);
  level_line(t, 1, level1);
}

void pid_reset(PidTable& t) {
  std::free(t.entries);
  t.entries = nullptr;
  t.used = t.room = 0;
  std::memset(t.slot, 0, sizeof t.slot);
}
