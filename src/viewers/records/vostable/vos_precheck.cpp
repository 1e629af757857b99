// The precheck of a fixed table file: the whole file must be mapped, and a
// file of records that each end in CR LF ends in CR LF itself.
#include <cinttypes>
#include <cstdio>

#include "kit/output.h"
#include "viewers/records/vostable/vos_parts.h"

bool vos_precheck(const FileView& fv) {
  const int verbose = gpWork->verbosity >= 1;
  // A table is read in 32 bits: a file of 4 GB or more is more than it reads.
  const uint32_t length = static_cast<uint32_t>(uint64_t{fv.dwLength} < 0xFFFFFFFFu ? fv.dwLength : 0xFFFFFFFFu);
  const uint64_t size = kSeesLargeFiles ? fv.qwSize : fv.dwSizeLow;
  if (length <= 2 || fv.dwSizeHigh != 0 || length != fv.dwSizeLow) {
    if (verbose) {
      out_message(
          "NOTE: A full file READ must be done for this -DD option!\r\n"
          "      Read = %u vs Size = %" PRIu64 " bytes.\r\n",
          length, size);
      char note[128];
      std::snprintf(note, sizeof note,
                    "NOTE: A full file READ must be done for this -DD option! Read = %u vs Size = %" PRIu64 " bytes.",
                    length, size);
      vos_json_note(note);
    }
    return false;
  }
  const ByteView file = fv.bytes();
  if (u8(file, length - 2) != '\r' || u8(file, length - 1) != '\n') {
    if (verbose) {
      out_text("NOTE: This file does NOT end in a Cr/Lf pair, thus is NOT a VOS table!\r\n");
      vos_json_note("NOTE: This file does NOT end in a Cr/Lf pair, thus is NOT a VOS table!");
    }
    return false;
  }
  return true;
}
