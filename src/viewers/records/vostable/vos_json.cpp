// The JSON account of a fixed table: its length, every record length that
// explains it (besides the whole file as one record) with the earlier
// candidates whose counts are whole multiples of its own, and the verdict.
#include "kit/json.h"
#include "viewers/records/vostable/vos_parts.h"

void vos_json(const VosCandidates& list) {
  JsonOut& j = json();
  j.field("length", list[0].size);
  j.key("candidates");
  j.begin_array();
  for (size_t k = 1; k < list.used(); ++k) {
    j.begin_object();
    j.field("size", list[k].size);
    j.field("count", list[k].count);
    j.key("multiples");
    j.begin_array();
    for (const uint32_t ratio : vos_multiples(list, k)) j.value(ratio);
    j.end_array();
    j.end_object();
  }
  j.end_array();
  const size_t multiples = vos_simple_multiples(list);
  j.field("simple_multiples", multiples);
  j.field_text("verdict", vos_verdict(list.used() - 1, multiples).c_str());
}
