// The editor profile viewer: the lead chain, a silent count of the brace
// items, the set listing and the brace listing, then the verdict. The file
// always goes on to the dispatcher's next candidate.
#include <cinttypes>
#include <string>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/other/profile/profile.h"
#include "viewers/other/profile/profile_parts.h"

namespace {

void verdict(bool profile, const char* name) {
  if (json_mode()) {
    // The verdict that the file is no profile is a diagnostic on one line.
    if (profile) return;
    std::string text = "WARNING: ";
    if (name != nullptr && *name != '\0')
      text.append("File [").append(name).append("] does NOT appear to be a SYNEDIT profile!");
    else
      text.append("Loaded File does NOT appear to be a SYNEDIT profile!");
    json().diagnostic(text);
    return;
  }
  if (profile)
    out_text(
        "\r\nFile appears to be a SYNEDIT profile file.\r\nand what follows is a HEX dump of the contents.\r\n\r\n");
  else if (name != nullptr && *name != '\0')
    out_message("WARNING: File [%s]\r\n\tdoes NOT appear to be a SYNEDIT profile!\r\n", name);
  else
    out_text("WARNING: Loaded File does NOT appear to be a SYNEDIT profile!\r\n");
}

}  // namespace

int profile_view(FileView* fv) {
  const ByteView file = fv->bytes();
  // The viewer reads the mapping only; a view without one is not a file.
  if (fv->hMapping == 0 || fv->pData == nullptr || file.size <= 2) {
    verdict(false, fv->pszName);
    return 0;
  }
  // The JSON form prints nothing: its walks only count, for the verdict.
  const bool print = !json_mode();
  const LeadChain chain = profile_lead_chain(file, print);
  const uint64_t area = chain.end + kProfileBraceGap;
  const uint64_t counted = chain.sets != 0 && chain.inside ? profile_brace_items(file, area, false) : 0;
  uint64_t items = 0;
  if (chain.sets != 0 && counted != 0) {
    items = print ? profile_list_sets(file) : profile_count_set_items(file);
    if (print) out_message("\r\nProcessing %" PRIu64 " sets of brace items.\r\n", counted);
  }
  const uint64_t printed = profile_brace_items(file, area, print);
  const bool profile = chain.sets != 0 && items != 0 && printed != 0 && counted != 0;
  if (profile && json_mode() && !json().taken()) {
    json().take("profile");
    profile_json(file, chain, area);
  }
  verdict(profile, fv->pszName);
  return 0;
}
