// The report of the record lengths found: one text per candidate, printed as
// soon as it is built, so that each line ends with the leading line end of
// the next text; then the closing verdict.
#include "kit/output.h"
#include "viewers/records/vostable/vos_parts.h"

std::vector<uint32_t> vos_multiples(const VosCandidates& list, size_t k) {
  std::vector<uint32_t> ratios;
  const uint32_t count = list[k].count;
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
  if (candidates == 1)
    out_text("\r\nThis SINGLE block size seems unambiguous.\r\n");
  else if (multiples != 0)
    out_message("\r\nBut %u of these %u can be simple multiples.\r\n", static_cast<unsigned>(multiples),
                static_cast<unsigned>(candidates));
  else
    out_message("\r\nBut some of these %u can be imposters!\r\n", static_cast<unsigned>(candidates));
}
