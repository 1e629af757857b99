// The warning of a table listing cut short by the end of its file or member.
#include "viewers/executable/image_tables.h"

#include <cinttypes>

#include "kit/output.h"

void warn_table_cut(const char* what, const char* place, uint64_t fit, uint64_t count) {
  out_message("WARNING: %s cut at the end of the %s: %" PRIu64 " of %" PRIu64 " fit\n", what, place, fit, count);
}
