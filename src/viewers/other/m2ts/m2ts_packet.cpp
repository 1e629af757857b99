// The program clock reference of a packet, as the walk shows it.
#include <cinttypes>

#include "kit/output.h"
#include "viewers/other/m2ts/m2ts_parts.h"

void print_pcr(const AdaptationField& a) {
  out_message(" pcr=%" PRIu64 " ext=%u ", a.program_clock_reference_base,
              static_cast<unsigned>(a.program_clock_reference_extension));
}
