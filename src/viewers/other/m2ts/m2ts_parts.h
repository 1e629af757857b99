// The parts of the transport stream viewer: the packet layout of the BDAV
// form (192-byte source packets in aligned units of 32), the sync search and
// the structure check, the payload of a transport packet, the packet walk
// and the run-wide PID table. Multi-byte fields are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/byteview.h"

// A source packet: the 4-byte arrival header (TP_extra_header), then a
// 188-byte transport packet.
constexpr uint64_t kSourcePacket = 192;
constexpr uint64_t kArrivalHeader = 4;
constexpr uint64_t kTsPacket = 188;
constexpr uint64_t kUnitPackets = 32;
constexpr uint64_t kUnitBytes = kSourcePacket * kUnitPackets;
constexpr uint8_t kSyncByte = 0x47;
// The bytes of a transport packet after its 4-byte header.
constexpr uint64_t kTsBody = 184;

// The transport packet header, bytes 0 to 3.
struct TsHeader {
  bool tei = false;   // transport error indicator
  bool pusi = false;  // payload unit start indicator
  bool tp = false;    // transport priority
  uint16_t pid = 0;   // 13 bits
  int sc = 0;         // scrambling control
  int afc = 0;        // adaptation field control: bit 1 adaptation field, bit 0 payload
  int cc = 0;         // continuity counter
};
TsHeader decode_ts_header(ByteView ts);

// Where a transport packet's payload lies, relative to the packet.
struct TsPayload {
  bool present = false;
  uint64_t start = 0;  // also the header length
  uint64_t length = 0;
};
// The payload of a transport packet (188 bytes); prints the PCR on the way.
TsPayload m2ts_payload(ByteView ts);

struct SyncFound {
  uint64_t offset = 0;
  int size = 0;
};
// The first run of 8 packets of 188, 192, 204 or 208 bytes that starts in
// the first 6688 bytes; false when there is none.
bool m2ts_find_sync(ByteView file, SyncFound* found);
// The structure check with its messages: 1 when the file is a whole number
// of aligned units of source packets, else 0.
int m2ts_check(ByteView file);
// The packet walk and the summaries; 1.
int m2ts_walk(ByteView file);

// Complete aligned units that the structure check has counted in the run.
extern uint64_t giM2tsUnits;

// The PID table of the run: every PID with its count of all packets
// (level 0) and of packets without a payload to print (level 1), in the
// order first seen.
struct PidEntry {
  uint32_t pid;
  uint32_t level;
  uint64_t count;
};
constexpr uint32_t kPidValues = 0x2000;
struct PidTable {
  PidEntry* entries = nullptr;  // null until the first packet is counted
  uint32_t used = 0;
  uint32_t room = 0;
  // 1 + the entry's index for each (level, PID); 0: none yet. Counting a
  // packet costs the same however many PIDs the run has seen.
  uint32_t slot[2][kPidValues] = {};
};
extern PidTable gPidTable;

// Counts one packet of the PID at the level; when memory runs out the
// packet is not counted.
void pid_count(uint16_t pid, int level);
// The table's summary; nothing when no packet was ever counted.
void pid_summary();
// Empties the table and releases its entries.
void pid_reset();
