// One source packet decoded in file order: its arrival header, the 4-byte
// transport header, the start of the adaptation field with the program clock
// reference, and where the payload lies behind the adaptation field.
#include <cinttypes>

#include "kit/output.h"
#include "viewers/other/m2ts/m2ts_parts.h"

namespace {

constexpr uint8_t kPcrFlag = 0x10;
constexpr uint64_t kLongestAdaptation = 183;
// The flags byte and the 6 PCR bytes must lie inside the adaptation field.
constexpr uint64_t kPcrFieldBytes = 7;

void read_header(ByteReader& r, TransportPacketHeader& h) {
  h.sync_byte = r.u8();
  const uint16_t pid_word = r.be16();
  h.transport_error_indicator = (pid_word & 0x8000) != 0;
  h.payload_unit_start_indicator = (pid_word & 0x4000) != 0;
  h.transport_priority = (pid_word & 0x2000) != 0;
  h.PID = pid_word & 0x1FFF;
  const uint8_t b3 = r.u8();
  h.transport_scrambling_control = b3 >> 6;
  h.adaptation_field_control = (b3 >> 4) & 3;
  h.continuity_counter = b3 & 0x0F;
}

// The field's length, its flags and, when the flags say so and the length
// holds it, the PCR: a 33-bit base and a 9-bit extension in 6 bytes.
void read_adaptation(ByteReader& r, AdaptationField& a) {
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

}  // namespace

TransportPacket decode_transport_packet(ByteView ts, uint64_t offset) {
  TransportPacket p;
  p.offset = offset;
  ByteReader r(ts);
  read_header(r, p.header);
  const TransportPacketHeader& h = p.header;
  if (h.adaptation_field_control & 2) read_adaptation(r, p.adaptation);
  if (h.transport_error_indicator) return p;
  if (h.adaptation_field_control == 1) {
    p.payload = {true, 4, kTsBody};
  } else if (h.adaptation_field_control == 3) {
    const uint64_t length = p.adaptation.adaptation_field_length;
    if (length > kLongestAdaptation) return p;
    p.pcr = length >= kPcrFieldBytes && p.adaptation.PCR_flag;
    p.payload = {true, 5 + length, kLongestAdaptation - length};
  }
  return p;
}

SourcePacket decode_source_packet(ByteView sp, uint64_t offset) {
  SourcePacket s;
  s.offset = offset;
  ByteReader r(sp);
  for (uint8_t& b : s.TP_extra_header) b = r.u8();
  s.packet = decode_transport_packet(r.bytes(kTsPacket), offset + kArrivalHeader);
  return s;
}

void print_pcr(const AdaptationField& a) {
  out_message(" pcr=%" PRIu64 " ext=%u ", a.program_clock_reference_base,
              static_cast<unsigned>(a.program_clock_reference_extension));
}
