// The packet walk of a transport stream that passed the structure check:
// one line per source packet with its arrival header, PID and continuity
// counter, then either its header bytes and payload length or the bits of a
// packet without payload, the padding packets recognised and counted, and
// at the end the run's totals and PID table.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "driver/formatters.h"
#include "driver/output.h"
#include "driver/work.h"
#include "viewers/other/m2ts/m2ts_parts.h"

namespace {

constexpr int kHexVerbosity = 2;
constexpr int kPaddingVerbosity = 9;

// A line put together from pieces before it is printed.
class Line {
 public:
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    if (len_ >= sizeof text_ - 1) return;
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(text_ + len_, sizeof text_ - len_, fmt, ap);
    va_end(ap);
    if (n > 0) len_ = len_ + static_cast<size_t>(n) < sizeof text_ ? len_ + static_cast<size_t>(n) : sizeof text_ - 1;
  }
  void print() const { out_text(text_); }

 private:
  char text_[1024] = "";
  size_t len_ = 0;
};

// Where a packet stands: its offset text, block and number in the unit.
struct Place {
  char where[16];
  int block;
  int number;  // 1 to 32
};

// The number of 0xFF bytes that end [at, at + length) of the file.
uint64_t trailing_ff(ByteView file, uint64_t at, uint64_t length) {
  uint64_t n = 0;
  while (n < length && u8(file, at + length - 1 - n) == 0xFF) ++n;
  return n;
}

// A padding packet: the 184 bytes after its transport header are all 0xFF.
bool is_padding(ByteView file, uint64_t at) {
  return trailing_ff(file, at + kArrivalHeader + 4, kTsBody) == kTsBody;
}

// The index of the first packet of the run of padding packets that ends
// the file (the packet count when the last packet is not padding).
uint64_t padding_tail(ByteView file, uint64_t packets) {
  uint64_t first = packets;
  while (first > 0 && is_padding(file, (first - 1) * kSourcePacket)) --first;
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
void payload_line(ByteView file, uint64_t ts_at, ByteView ts, const TsHeader& h, const TsPayload& p) {
  Line line;
  line.add("= ");
  const uint64_t header = p.start;
  const uint64_t run = header - trailing_ff(ts, 0, header);  // first byte of the closing 0xFF run
  for (uint64_t i = 0; i < header; ++i) {
    line.add("%02x ", u8(ts, i));
    if (i == run) {
      line.add("+ %d more...", static_cast<int>(header - 1 - i));
      break;
    }
  }
  line.add("(%d) ", static_cast<int>(header));
  const uint64_t ff = trailing_ff(ts, p.start, p.length);
  const uint64_t shown = p.length - (ff > 0 ? ff - 1 : 0);
  line.add(" hex %d %s\r\n", static_cast<int>(shown), h.pusi ? "(USI)" : "");
  line.print();
  if (gpWork->verbosity >= kHexVerbosity) hex_lines(file, ts_at + p.start, shown);
}

void no_payload_line(ByteView ts, const TsHeader& h) {
  Line line;
  line.add(" S47 %02X %02X %02X\r\n", u8(ts, 1), u8(ts, 2), u8(ts, 3));
  line.add("Bits fields: TEI=%d, PUSI=%d, TP=%d PID=%d, SC=%d, PLDE=%d, CC=%d", h.tei, h.pusi, h.tp, h.pid, h.sc,
           h.afc & 1, h.cc);
  if (h.pid == 0) line.add(" Note: ZERO PID found!");
  line.add("\r\n");
  line.print();
}

// A packet that is not padding and had no payload: its 184 bytes after the
// transport header, without the 0xFF bytes that end them but one.
void body_lines(ByteView file, uint64_t body_at, const Place& place) {
  const uint64_t ff = trailing_ff(file, body_at, kTsBody);
  const uint64_t t = ff > 0 ? ff - 1 : 0;
  if (t >= 1)
    out_message("%s: %4d:%2d: Hex of block %d (184-%d of 0xff)\r\n", place.where, place.block, place.number,
                static_cast<int>(kTsBody - t), static_cast<int>(t));
  else
    out_message("%s: %4d:%2d: Hex of block %d\r\n", place.where, place.block, place.number, static_cast<int>(kTsBody));
  if (gpWork->verbosity >= kHexVerbosity) hex_lines(file, body_at, kTsBody - t);
}

void totals(ByteView file, uint64_t pads) {
  const uint32_t size = static_cast<uint32_t>(file.size);
  if (pads != 0) {
    const uint64_t bytes = pads * kSourcePacket;
    out_message("Total %" PRIu64 " pad blocks (%" PRIu64 " bytes on %u - %f%%) in file.\r\n", pads, bytes, size,
                percent_value(size, static_cast<uint32_t>(bytes)));
  }
  out_message("Processed a total of %" PRIu64 " 'aligned units' (6144 bytes each = %" PRIu64 ")\r\n", giM2tsUnits,
              giM2tsUnits * kUnitBytes);
  pid_summary();
}

}  // namespace

int m2ts_walk(ByteView file) {
  const uint64_t packets = file.size / kSourcePacket;
  const uint64_t tail = padding_tail(file, packets);
  uint64_t pads = 0;
  Place place{};
  for (uint64_t at = 0, index = 0; at < file.size; at += kSourcePacket, ++index) {
    if (!file.has(at + kArrivalHeader, 1) || u8(file, at + kArrivalHeader) != kSyncByte) {
      out_text("ERROR: Missing SYNC byte (0x47)!\r\n");
      return 0;
    }
    if (file.size - at < kSourcePacket) {
      out_text("ERROR: NOT correct source packet sizing (192)!\r\n");
      return 0;
    }
    const ByteView sp = file.sub(at, kSourcePacket);
    const ByteView ts = sp.sub(kArrivalHeader, kTsPacket);
    const uint32_t offset = static_cast<uint32_t>(at);
    std::snprintf(place.where, sizeof place.where, "%4.4X:%4.4X", offset >> 16, offset & 0xFFFFu);
    place.number = static_cast<int>(index % kUnitPackets) + 1;
    if (place.number == 1) out_message("Block %d:\r\n", ++place.block);

    const TsHeader h = decode_ts_header(ts);
    out_message("%s: %4d:%2d: %02X %02X %02X %02X P%d cc=%d", place.where, place.block, place.number, u8(sp, 0),
                u8(sp, 1), u8(sp, 2), u8(sp, 3), h.pid, h.cc);
    pid_count(h.pid, 0);
    const TsPayload p = m2ts_payload(ts);
    if (p.present) {
      payload_line(file, at + kArrivalHeader, ts, h, p);
    } else {
      no_payload_line(ts, h);
      pid_count(h.pid, 1);
    }

    const uint64_t body_at = at + kArrivalHeader + 4;
    if (is_padding(file, at)) {
      const uint64_t rest = file.size - (at + kSourcePacket);
      if (rest >= kSourcePacket && rest % kSourcePacket == 0 && index + 1 >= tail) {
        out_message("Padding only to END - all 0xFF for %u bytes.\r\n", static_cast<uint32_t>(rest));
        // This packet and every one after it.
        pads += rest / kSourcePacket + 1;
        break;
      }
      if (gpWork->verbosity >= kPaddingVerbosity) out_message("padding only - all 0xFF for 184 bytes.\r\n");
      ++pads;
    } else if (!p.present) {
      body_lines(file, body_at, place);
    }
  }
  totals(file, pads);
  return 1;
}
