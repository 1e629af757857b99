// The decoders of a source packet, in file order: its arrival header, the
// 4-byte transport header, the start of the adaptation field with the program
// clock reference, and where the payload lies behind the adaptation field.
// They are inline: the walk runs them once per packet, its whole cost.
#pragma once

#include "kit/byteview.h"
#include "viewers/other/m2ts/m2ts_parts.h"

namespace m2ts_detail {

constexpr uint8_t kPcrFlag = 0x10;
constexpr uint64_t kLongestAdaptation = 183;
// The flags byte and the 6 PCR bytes must lie inside the adaptation field.
constexpr uint64_t kPcrFieldBytes = 7;

// The four header bytes, read as one big-endian word: sync_byte, then the
// three flags and the PID, then scrambling, adaptation field control and the
// continuity counter.
inline void read_header(ByteReader& r, TransportPacketHeader& h) {
  const uint32_t w = r.be32();
  h.sync_byte = static_cast<uint8_t>(w >> 24);
  h.transport_error_indicator = (w & 0x800000) != 0;
  h.payload_unit_start_indicator = (w & 0x400000) != 0;
  h.transport_priority = (w & 0x200000) != 0;
  h.PID = static_cast<uint16_t>((w >> 8) & 0x1FFF);
  h.transport_scrambling_control = static_cast<uint8_t>((w >> 6) & 3);
  h.adaptation_field_control = static_cast<uint8_t>((w >> 4) & 3);
  h.continuity_counter = static_cast<uint8_t>(w & 0x0F);
}

// The field's length, its flags and, when the flags say so and the length
// holds it, the PCR: a 33-bit base and a 9-bit extension in 6 bytes.
inline void read_adaptation(ByteReader& r, AdaptationField& a) {
  a.adaptation_field_length = r.u8();
  if (a.adaptation_field_length == 0) return;
  a.flags = r.u8();
  a.PCR_flag = (a.flags & kPcrFlag) != 0;
  if (!a.PCR_flag || a.adaptation_field_length < kPcrFieldBytes) return;
  const uint64_t high = r.be32();
  const uint16_t low = r.be16();
  a.program_clock_reference_base = (high << 1) | (low >> 15);
  a.program_clock_reference_extension = low & 0x1FF;
}

}  // namespace m2ts_detail

inline TransportPacket decode_transport_packet(ByteView ts, uint64_t offset) {
  TransportPacket p;
  p.offset = offset;
  ByteReader r(ts);
  m2ts_detail::read_header(r, p.header);
  const TransportPacketHeader& h = p.header;
  if (h.adaptation_field_control & 2) m2ts_detail::read_adaptation(r, p.adaptation);
  if (h.transport_error_indicator) return p;
  if (h.adaptation_field_control == 1) {
    p.payload = {true, 4, kTsBody};
  } else if (h.adaptation_field_control == 3) {
    const uint64_t length = p.adaptation.adaptation_field_length;
    if (length > m2ts_detail::kLongestAdaptation) return p;
    p.pcr = length >= m2ts_detail::kPcrFieldBytes && p.adaptation.PCR_flag;
    p.payload = {true, 5 + length, m2ts_detail::kLongestAdaptation - length};
  }
  return p;
}

inline SourcePacket decode_source_packet(ByteView sp, uint64_t offset) {
  SourcePacket s;
  s.offset = offset;
  ByteReader r(sp);
  copy_bytes(r.bytes(kArrivalHeader), 0, s.TP_extra_header, kArrivalHeader);
  s.packet = decode_transport_packet(r.bytes(kTsPacket), offset + kArrivalHeader);
  return s;
}
