// The report of the record lengths found: one text per candidate, printed as
// soon as it is built, so that each line ends with the leading line end of
// the next text; then the closing verdict.
#include <cstdio>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/records/vostable/vos_parts.h"

// Turns the candidate list into printed text and a closing verdict. Pair 0 is left out, so the
// number of candidates is used() - 1 and vos_report needs list[1] to exist. vos_multiples supplies
// the ratios that vos_report prints and vos_simple_multiples counts. Both tallies start at pair 2,
// since pair 1 has no earlier candidate to compare with.
std::vector<uint32_t> vos_multiples(const VosCandidates& list, size_t k) {
  std::vector<uint32_t> ratios;
  const uint32_t count = list[k].count;
  // For 24 bytes, size 4 has count 6 and size 8 has count 3, so k at size 8 gets ratio 2. The zero
  // test keeps the modulus defined.
  for (size_t j = 1; j < k; ++j)
    if (count != 0 && list[j].count % count == 0) ratios.push_back(list[j].count / count);
  return ratios;
}

size_t vos_simple_multiples(const VosCandidates& list) {
  size_t multiples = 0;
  for (size_t k = 2; k < list.used(); ++k)
    if (!vos_multiples(list, k).empty()) ++multiples;
  return multiples;
}

void vos_report(const VosCandidates& list) {
  const size_t candidates = list.used() - 1;
  out_text("Asside from the ubiquitous UNITY block we have ...\r\n");
  out_message(candidates >= 2 ? "Count of %3u blocks of %4u bytes ..." : "Count of %u blocks of %u bytes ...",
              list[1].count, list[1].size);
  size_t multiples = 0;
  for (size_t k = 2; k < list.used(); ++k) {
    out_message("\r\nCount of %3u blocks of %4u bytes ...", list[k].count, list[k].size);
    const std::vector<uint32_t> ratios = vos_multiples(list, k);
    for (const uint32_t ratio : ratios) out_message("(x%u)", ratio);
    if (!ratios.empty()) ++multiples;
  }
  out_message("\r\n%s\r\n", vos_verdict(candidates, multiples).c_str());
}

std::string vos_verdict(size_t candidates, size_t multiples) {
  char text[96];
  // A single candidate is settled before multiples is looked at.
  if (candidates == 1)
    std::snprintf(text, sizeof text, "This SINGLE block size seems unambiguous.");
  else if (multiples != 0)
    std::snprintf(text, sizeof text, "But %u of these %u can be simple multiples.", static_cast<unsigned>(multiples),
                  static_cast<unsigned>(candidates));
  else
    std::snprintf(text, sizeof text, "But some of these %u can be imposters!", static_cast<unsigned>(candidates));
  return text;
}

void vos_json_note(const char* text) {
  // Outside JSON mode this does nothing, so callers need not test the mode.
  if (json_mode()) json().diagnostic(text);
}
