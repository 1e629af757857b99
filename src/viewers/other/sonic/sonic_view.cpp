// The DVD project list viewer: the whole list is checked first, and listed
// only when every entry passed; the column widths last for the whole run.
#include <string>
#include <vector>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/other/sonic/sonic.h"
#include "viewers/other/sonic/sonic_parts.h"

namespace {

void keep_entry(const SONIC_ENTRY& e, void* ctx) {
  static_cast<std::vector<SonicListed>*>(ctx)->push_back(SonicListed{e, {}});
}

// The JSON form: the check's walk gives the entries; a list that passed is a
// project, and so is one with the right signature that fails on the way (its
// entries up to the damage are given).
int sonic_json_view(ByteView file) {
  std::vector<SonicListed> entries;
  const int passed = sonic_check(file, keep_entry, &entries);
  const SONIC_HEADER header = decode_sonic_header(file);
  const bool header_there = file.size >= kSonicFirstBlock;
  if (!json().taken() && header_there && (passed || header.signature == kSonicSignature)) {
    json().take("sonic");
    if (passed)
      for (SonicListed& l : entries) {
        const std::string path(reinterpret_cast<const char*>(l.entry.path.ptr), l.entry.path.size);
        l.lookup = sonic_lookup(path.c_str());
      }
    sonic_json(header, entries.data(), entries.size(), passed != 0);
  }
  return passed;
}

}  // namespace

int sonic_view(FileView* fv) {
  // A project list is read in 32 bits, a larger file as far as its first 4 GB.
  const ByteView file = fv->bytes().sub(0, fv->size32());
  if (json_mode() ? sonic_json_view(file) : sonic_check(file)) return json_mode() ? 1 : sonic_list(fv);
  out_text("WARNING: This does NOT appear to be a SONIC DVD project file!\r\n");
  out_text("         Will proceed with normal HEX dump of the file...\r\n");
  return 0;
}

void sonic_reset() { sonic_run() = SonicRun{}; }
