// The packet walk of a transport stream that passed the structure check:
// one line per source packet with its arrival header, PID and continuity
// counter, then either its header bytes and payload length or the bits of a
// packet without payload, the padding packets recognised and counted, and
// at the end the run's totals and PID table.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kit/formatters.h"
#include "kit/json.h"
#include "kit/output.h"
#include "kit/page_release.h"
#include "kit/work.h"
#include "viewers/other/m2ts/m2ts_decode.h"
#include "viewers/other/m2ts/m2ts_parts.h"

namespace {

constexpr int kHexVerbosity = 2;
constexpr int kPaddingVerbosity = 9;

// A line put together from pieces before it is printed: one line per packet
// is the walk's whole cost, so the common pieces are written by hand rather
// than through printf. Every piece is cut at the end of the buffer.
class Line {
 public:
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    if (len_ >= kRoom) return;
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(text_ + len_, kRoom + 1 - len_, fmt, ap);
    va_end(ap);
    if (n > 0) len_ = len_ + static_cast<size_t>(n) < kRoom ? len_ + static_cast<size_t>(n) : kRoom;
  }
  void text(const char* s) {
    while (*s != '\0' && len_ < kRoom) text_[len_++] = *s++;
  }
  void put(char c) {
    if (len_ < kRoom) text_[len_++] = c;
  }
  // "%02X" or "%02x".
  void hex2(uint8_t v, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    put(digits[v >> 4]);
    put(digits[v & 15]);
  }
  // "%4.4X" of a 16-bit value.
  void hex4(uint32_t v) {
    hex2(static_cast<uint8_t>(v >> 8), true);
    hex2(static_cast<uint8_t>(v), true);
  }
  // "%*d" of a value of 0 or more: right-aligned in `width` with blanks.
  void dec(uint64_t v, int width = 0) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    for (int pad = width - n; pad > 0; --pad) put(' ');
    while (n > 0) put(digits[--n]);
  }
  // The text holds only CR LF line ends, so it goes out as it stands.
  void print() {
    if (len_ == 0 || out_discarded()) return;
    char* d = out_reserve(len_);
    std::memcpy(d, text_, len_);
    out_commit(d + len_);
    len_ = 0;
  }

 private:
  static constexpr size_t kRoom = 1023;
  char text_[kRoom + 1];
  size_t len_ = 0;
};

// Where a packet stands: its offset text, block and number in the unit.
struct Place {
  char where[24];  // "HHHH:LLLL", with the higher groups in front past 4 GB
  uint64_t block;
  int number;  // 1 to 32
  void set_where(uint64_t offset) {
    char* end = put_offset_groups(where, offset, "0123456789ABCDEF");
    end[-1] = '\0';  // without the blank that ends the groups
  }
};

// The number of 0xFF bytes that end [at, at + length) of the file.
// (Padding packets are most of many streams: their 184 bytes are compared
// eight at a time.)
uint64_t trailing_ff(ByteView file, uint64_t at, uint64_t length) {
  const ByteView bytes = file.sub(at, length);
  const uint8_t* end = bytes.ptr + bytes.size;
  uint64_t n = 0;
  for (uint64_t word; n + 8 <= bytes.size; n += 8) {
    std::memcpy(&word, end - n - 8, 8);
    if (word != ~uint64_t{0}) break;
  }
  while (n < bytes.size && end[-1 - static_cast<int64_t>(n)] == 0xFF) ++n;
  return n;
}

// A padding packet: the 184 bytes after its transport header are all 0xFF.
bool is_padding(ByteView file, uint64_t at) { return trailing_ff(file, at + kArrivalHeader + 4, kTsBody) == kTsBody; }

// The index of the first packet of the run of padding packets that ends
// the file (the packet count when the last packet is not padding).
uint64_t padding_tail(ByteView file, uint64_t packets) {
  uint64_t first = packets;
  uint64_t kept = first * kSourcePacket;  // the pages from here on have gone back
  while (first > 0 && is_padding(file, (first - 1) * kSourcePacket)) {
    --first;
    if (kept - first * kSourcePacket >= kReleasePiece) {
      release_pages(file, first * kSourcePacket, kept);
      kept = first * kSourcePacket;
    }
  }
  return first;
}

// The padded hex lines of [at, at + length), each with its line end.
void hex_lines(ByteView file, uint64_t at, uint64_t length) {
  if (length == 0) return;
  char text[1280];
  text[0] = '\0';
  hex_block_text(text, sizeof text, file, at, static_cast<int64_t>(length), 1);
  out_message("%s\r\n", text);
}

// Step over a packet with a payload: its header bytes (a run of 0xFF that
// ends the header shown by its count), the header length and the payload
// length without the 0xFF bytes that end it but one.
void payload_line(ByteView file, ByteView ts, const TransportPacket& tp) {
  const TsPayload& p = tp.payload;
  Line line;
  line.text("= ");
  const uint64_t header = p.start;
  const uint64_t run = header - trailing_ff(ts, 0, header);  // first byte of the closing 0xFF run
  for (uint64_t i = 0; i < header; ++i) {
    line.hex2(u8(ts, i), false);
    line.put(' ');
    if (i == run) {
      line.text("+ ");
      line.dec(header - 1 - i);
      line.text(" more...");
      break;
    }
  }
  line.put('(');
  line.dec(header);
  line.text(")  hex ");
  const uint64_t ff = trailing_ff(ts, p.start, p.length);
  line.dec(p.length - (ff > 0 ? ff - 1 : 0));
  line.text(tp.header.payload_unit_start_indicator ? " (USI)\r\n" : " \r\n");
  line.print();
  if (gpWork->verbosity >= kHexVerbosity) hex_lines(file, tp.offset + p.start, p.length - (ff > 0 ? ff - 1 : 0));
}

void no_payload_line(ByteView ts, const TransportPacketHeader& h) {
  Line line;
  line.add(" S47 %02X %02X %02X\r\n", u8(ts, 1), u8(ts, 2), u8(ts, 3));
  line.add("Bits fields: TEI=%d, PUSI=%d, TP=%d PID=%d, SC=%d, PLDE=%d, CC=%d", h.transport_error_indicator,
           h.payload_unit_start_indicator, h.transport_priority, h.PID, h.transport_scrambling_control,
           h.adaptation_field_control & 1, h.continuity_counter);
  if (h.PID == 0) line.add(" Note: ZERO PID found!");
  line.add("\r\n");
  line.print();
}

// A packet that is not padding and had no payload: its 184 bytes after the
// transport header, without the 0xFF bytes that end them but one.
void body_lines(ByteView file, uint64_t body_at, const Place& place) {
  const uint64_t ff = trailing_ff(file, body_at, kTsBody);
  const uint64_t t = ff > 0 ? ff - 1 : 0;
  if (t >= 1)
    out_message("%s: %4" PRIu64 ":%2d: Hex of block %d (184-%d of 0xff)\r\n", place.where, place.block, place.number,
                static_cast<int>(kTsBody - t), static_cast<int>(t));
  else
    out_message("%s: %4" PRIu64 ":%2d: Hex of block %d\r\n", place.where, place.block, place.number,
                static_cast<int>(kTsBody));
  if (gpWork->verbosity >= kHexVerbosity) hex_lines(file, body_at, kTsBody - t);
}

// The packet's first line: where it is, its arrival header, PID and
// continuity counter, and the PCR when it shows one.
void packet_line(const Place& place, const SourcePacket& s) {
  const TransportPacketHeader& h = s.packet.header;
  Line line;
  line.text(place.where);
  line.text(": ");
  line.dec(place.block, 4);
  line.put(':');
  line.dec(static_cast<uint64_t>(place.number), 2);
  line.text(": ");
  for (uint8_t b : s.TP_extra_header) {
    line.hex2(b, true);
    line.put(' ');
  }
  line.put('P');
  line.dec(h.PID);
  line.text(" cc=");
  line.dec(h.continuity_counter);
  line.print();
  if (s.packet.pcr) print_pcr(s.packet.adaptation);
}

void print_packet(ByteView file, ByteView ts, const Place& place, const SourcePacket& s) {
  packet_line(place, s);
  if (s.packet.payload.present)
    payload_line(file, ts, s.packet);
  else
    no_payload_line(ts, s.packet.header);
}

// This file's own count of a PID's packets (the JSON form's "pids").
void count_in_file(M2tsFileFacts& f, const TransportPacket& p) {
  uint32_t& slot = f.slot[p.header.PID];
  if (slot == 0) {
    f.pids.push_back({p.header.PID, 0, 0, 0});
    slot = static_cast<uint32_t>(f.pids.size());
  }
  M2tsFilePid& e = f.pids[slot - 1];
  ++e.packets;
  if (!p.payload.present) ++e.without_payload;
  if (p.payload.present && p.header.payload_unit_start_indicator) ++e.unit_starts;
}

void totals(ByteView file, const M2tsRun& run, uint64_t pads) {
  const uint64_t size = file.size;
  if (pads != 0) {
    const uint64_t bytes = pads * kSourcePacket;
    out_message("Total %" PRIu64 " pad blocks (%" PRIu64 " bytes on %" PRIu64 " - %f%%) in file.\r\n", pads, bytes,
                size, percent_value(size, bytes));
  }
  out_message("Processed a total of %" PRIu64 " 'aligned units' (6144 bytes each = %" PRIu64 ")\r\n", run.giM2tsUnits,
              run.giM2tsUnits * kUnitBytes);
  pid_summary(run.gPidTable);
}

// A sync byte or a packet that the structure check let pass and the walk
// finds missing after all.
int walk_fault(M2tsFileFacts& f, uint64_t at, const char* message) {
  out_text(message);
  f.fault = true;
  f.fault_at = at;
  f.fault_text = message;
  return 0;
}

}  // namespace

int m2ts_walk(ByteView file, M2tsFileFacts& f) {
  M2tsRun& run = m2ts_run();
  PidTable& pids = run.gPidTable;
  const bool printing = !json_mode();
  const uint64_t packets = file.size / kSourcePacket;
  const uint64_t tail = padding_tail(file, packets);
  ReleaseBehind behind(file);  // the pages behind the walk go back as it goes
  Place place{};
  for (uint64_t at = 0, index = 0; at < file.size; at += kSourcePacket, ++index) {
    if (!file.has(at + kArrivalHeader, 1) || u8(file, at + kArrivalHeader) != kSyncByte)
      return walk_fault(f, at, "ERROR: Missing SYNC byte (0x47)!\r\n");
    if (file.size - at < kSourcePacket) return walk_fault(f, at, "ERROR: NOT correct source packet sizing (192)!\r\n");
    const ByteView sp = file.sub(at, kSourcePacket);
    const ByteView ts = sp.sub(kArrivalHeader, kTsPacket);
    behind.passed(at);
    place.number = static_cast<int>(index % kUnitPackets) + 1;
    if (place.number == 1) {
      ++place.block;
      if (printing) out_message("Block %" PRIu64 ":\r\n", place.block);
    }
    const SourcePacket s = decode_source_packet(sp, at);
    ++f.packets;
    pid_count(pids, s.packet.header.PID, 0);
    if (printing) {
      place.set_where(at);
      print_packet(file, ts, place, s);
    } else {
      count_in_file(f, s.packet);
    }
    if (!s.packet.payload.present) pid_count(pids, s.packet.header.PID, 1);

    const uint64_t body_at = at + kArrivalHeader + 4;
    if (is_padding(file, at)) {
      const uint64_t rest = file.size - (at + kSourcePacket);
      if (rest >= kSourcePacket && rest % kSourcePacket == 0 && index + 1 >= tail) {
        if (printing) out_message("Padding only to END - all 0xFF for %" PRIu64 " bytes.\r\n", rest);
        // This packet and every one after it.
        f.pads += rest / kSourcePacket + 1;
        f.padding_to_end = true;
        f.padding_to_end_at = at;
        f.padding_to_end_bytes = rest;
        break;
      }
      if (printing && gpWork->verbosity >= kPaddingVerbosity) out_message("padding only - all 0xFF for 184 bytes.\r\n");
      ++f.pads;
    } else if (!s.packet.payload.present && printing) {
      body_lines(file, body_at, place);
    }
  }
  f.blocks = place.block;
  totals(file, run, f.pads);
  return 1;
}
