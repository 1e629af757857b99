// The files a run reads, so that no file the run writes replaces one of them.
#include "kit/run_inputs.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"

namespace {

struct IdentityHash {
  size_t operator()(const plat::FileIdentity& id) const {
    return static_cast<size_t>(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};
std::unordered_set<plat::FileIdentity, IdentityHash> g_inputs;
// Inputs are noted once per file; a bound keeps a run over millions of files
// from growing the set without end.
constexpr size_t kMaxNotedInputs = 1u << 20;
CompanionNames g_companions = nullptr;

bool same_as_name(const plat::FileIdentity& id, const char* name) {
  if (name == nullptr || *name == '\0') return false;
  if (!plat::has_wildcard(name)) {
    plat::FileIdentity other;
    return plat::name_identity(name, &other) && other == id;
  }
  std::vector<plat::DirEntry> matches;
  if (!plat::find_entries(name, matches)) return false;
  std::string dir(name);
  const size_t cut = dir.find_last_of(plat::kPathSeparators);
  dir = cut == std::string::npos ? std::string() : dir.substr(0, cut + 1);
  for (const plat::DirEntry& e : matches) {
    plat::FileIdentity other;
    if (!e.is_dir && plat::name_identity((dir + e.name).c_str(), &other) && other == id) return true;
  }
  return false;
}

// A name still to come, and the files a viewer opens beside it (under -shp
// the shapes and the index of a shapefile).
bool reached_by_name(const plat::FileIdentity& id, const char* name) {
  if (same_as_name(id, name)) return true;
  if (name == nullptr || g_companions == nullptr) return false;
  for (const std::string& beside : g_companions(name))
    if (same_as_name(id, beside.c_str())) return true;
  return false;
}

}  // namespace

void set_companion_names(CompanionNames names) { g_companions = names; }

void note_run_input(const FileView* fv) {
  if (fv != nullptr) note_run_input_file(fv->hFile);
}

void note_run_input_file(Handle file) {
  if (file == kNoHandle || g_inputs.size() >= kMaxNotedInputs) return;
  const plat::FileIdentity id = plat::file_identity(file);
  if (id.device != 0 || id.inode != 0) g_inputs.insert(id);
}

void note_run_input_name(const char* name) {
  plat::FileIdentity id;
  if (g_inputs.size() < kMaxNotedInputs && plat::name_identity(name, &id)) g_inputs.insert(id);
}

bool is_run_input(const char* name, const FileView* current) {
  plat::FileIdentity id;
  if (!plat::name_identity(name, &id)) return false;  // a new file replaces nothing
  if (g_inputs.count(id)) return true;
  if (current != nullptr && current->hFile != kNoHandle && plat::file_identity(current->hFile) == id) return true;
  if (gpWork == nullptr) return false;
  // The names still to come (those done are released by the run as it goes).
  for (int i = 0; i < gpWork->giInputCount; ++i)
    if (reached_by_name(id, gpWork->gpInputNames[i])) return true;
  return false;
}

bool input_name_reaches(const char* input, const char* name) {
  plat::FileIdentity id;
  return plat::name_identity(name, &id) && reached_by_name(id, input);
}

bool is_output_file(Handle file) {
  if (gpWork == nullptr || gpWork->ghOutFile == kNoHandle || file == kNoHandle) return false;
  const plat::FileIdentity out = plat::file_identity(gpWork->ghOutFile);
  return (out.device != 0 || out.inode != 0) && plat::file_identity(file) == out;
}

void run_inputs_reset() { g_inputs.clear(); }
