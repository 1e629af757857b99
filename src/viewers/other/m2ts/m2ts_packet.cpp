// One transport packet: its 4-byte header and where its payload lies behind
// the adaptation field, with the program clock reference on the way.
#include <cinttypes>

#include "kit/output.h"
#include "viewers/other/m2ts/m2ts_parts.h"

namespace {

// Adaptation field: its length at byte 4, its flags at byte 5, the PCR in
// bytes 6 to 11 when flag 0x10 is set.
constexpr uint64_t kAdaptationLength = 4;
constexpr uint8_t kPcrFlag = 0x10;
constexpr uint64_t kLongestAdaptation = 183;
// The flags byte and the 6 PCR bytes must lie inside the adaptation field.
constexpr uint64_t kPcrFieldBytes = 7;

void print_pcr(ByteView ts) {
  // A 33-bit base (bytes 6 to 9 and the top bit of byte 10) and a 9-bit
  // extension (the low bit of byte 10 and byte 11).
  const uint8_t b10 = u8(ts, 10);
  const uint64_t base = (static_cast<uint64_t>(be32(ts, 6)) << 1) | (b10 >> 7);
  const unsigned ext = ((b10 & 1u) << 8) | u8(ts, 11);
  out_message(" pcr=%" PRIu64 " ext=%u ", base, ext);
}

}  // namespace

TsHeader decode_ts_header(ByteView ts) {
  const uint8_t b1 = u8(ts, 1), b2 = u8(ts, 2), b3 = u8(ts, 3);
  TsHeader h;
  h.tei = (b1 & 0x80) != 0;
  h.pusi = (b1 & 0x40) != 0;
  h.tp = (b1 & 0x20) != 0;
  h.pid = static_cast<uint16_t>(((b1 & 0x1F) << 8) | b2);
  h.sc = b3 >> 6;
  h.afc = (b3 >> 4) & 3;
  h.cc = b3 & 0x0F;
  return h;
}

TsPayload m2ts_payload(ByteView ts) {
  const TsHeader h = decode_ts_header(ts);
  TsPayload p;
  if (h.tei) return p;
  if (h.afc == 1) {
    p = {true, 4, kTsBody};
  } else if (h.afc == 3) {
    const uint64_t length = u8(ts, kAdaptationLength);
    if (length > kLongestAdaptation) return p;
    if (length >= kPcrFieldBytes && (u8(ts, 5) & kPcrFlag)) print_pcr(ts);
    p = {true, 5 + length, kLongestAdaptation - length};
  }
  return p;
}
