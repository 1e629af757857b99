// The identities of the files this run has read.
#include "viewers/records/run_inputs.h"

#include <vector>

namespace {

std::vector<plat::FileIdentity>& inputs() {
  static std::vector<plat::FileIdentity> seen;
  return seen;
}

}  // namespace

void note_run_input(const FileView* fv) {
  if (fv == nullptr || fv->hFile == kNoHandle) return;
  const plat::FileIdentity id = plat::file_identity(fv->hFile);
  if (id == plat::FileIdentity{}) return;
  std::vector<plat::FileIdentity>& seen = inputs();
  // A run reads each file once as a rule; the same file named twice in a row
  // is kept once.
  if (seen.empty() || !(seen.back() == id)) seen.push_back(id);
}

bool is_run_input(const plat::FileIdentity& id) {
  for (const plat::FileIdentity& seen : inputs())
    if (seen == id) return true;
  return false;
}

void forget_run_inputs() {
  std::vector<plat::FileIdentity>().swap(inputs());
}
