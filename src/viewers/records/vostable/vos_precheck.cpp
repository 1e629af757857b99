// The precheck of a fixed table file: the whole file must be mapped, and a
// file of records that each end in CR LF ends in CR LF itself.
#include "kit/output.h"
#include "viewers/records/vostable/vos_parts.h"

bool vos_precheck(const FileView& fv) {
  const int verbose = gpWork->verbosity >= 1;
  const uint32_t length = fv.dwLength;
  if (length <= 2 || fv.dwSizeHigh != 0 || length != fv.dwSizeLow) {
    if (verbose)
      out_message(
          "NOTE: A full file READ must be done for this -DD option!\r\n"
          "      Read = %u vs Size = %u bytes.\r\n",
          length, fv.dwSizeLow);
    return false;
  }
  const ByteView file = fv.bytes();
  if (u8(file, length - 2) != '\r' || u8(file, length - 1) != '\n') {
    if (verbose) out_text("NOTE: This file does NOT end in a Cr/Lf pair, thus is NOT a VOS table!\r\n");
    return false;
  }
  return true;
}
