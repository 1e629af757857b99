// The parts of the transport stream viewer: the packet layout of the BDAV
// form (192-byte source packets in aligned units of 32), the sync search and
// the structure check, the payload of a transport packet, the packet walk
// and the run-wide PID table. Multi-byte fields are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The transport packet header (transport_packet, bytes 0 to 3).
struct TransportPacketHeader {
  uint8_t sync_byte = 0;
  bool transport_error_indicator = false;
  bool payload_unit_start_indicator = false;
  bool transport_priority = false;
  uint16_t PID = 0;  // 13 bits
  uint8_t transport_scrambling_control = 0;
  uint8_t adaptation_field_control = 0;  // bit 1 adaptation field, bit 0 payload
  uint8_t continuity_counter = 0;
};

// The adaptation field's start: its length, its flags byte and the program
// clock reference, read when the flags hold PCR_flag and the field is long
// enough for it.
struct AdaptationField {
  uint8_t adaptation_field_length = 0;
  uint8_t flags = 0;  // discontinuity_indicator (0x80) to adaptation_field_extension_flag (0x01)
  bool PCR_flag = false;
  uint64_t program_clock_reference_base = 0;       // 33 bits
  uint16_t program_clock_reference_extension = 0;  // 9 bits
};

// Where a transport packet's payload lies, relative to the packet.
struct TsPayload {
  bool present = false;
  uint64_t start = 0;  // also the header length
  uint64_t length = 0;
};

// A 188-byte transport packet as the walk reads it: its header, its
// adaptation field (adaptation_field_control 2 or 3) and where its payload
// lies. `pcr` is set when the packet shows its program clock reference: no
// transport error, an adaptation field and a payload, a field length of 7
// to 183 and PCR_flag.
// (Decoded by decode_transport_packet, m2ts_decode.h.)
struct TransportPacket {
  uint64_t offset = 0;
  TransportPacketHeader header;
  AdaptationField adaptation;
  TsPayload payload;
  bool pcr = false;
};

// A 192-byte source packet: the arrival header (TP_extra_header, shown as
// its four bytes), then the transport packet.
// (Decoded by decode_source_packet, m2ts_decode.h.)
struct SourcePacket {
  uint64_t offset = 0;
  uint8_t TP_extra_header[4] = {};
  TransportPacket packet;
};

// " pcr=%llu ext=%u ", the program clock reference of a packet that shows it.
void print_pcr(const AdaptationField& a);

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
struct M2tsRun;

// What the packet walk finds in one file, beside what it prints: the
// packets walked, the aligned units begun, the padding packets and the run
// of them that ends the file; in the JSON form also each PID's packets of
// this file, in the order first seen.
struct M2tsFilePid {
  uint16_t PID;
  uint64_t packets;
  uint64_t unit_starts;      // packets with a payload that start a unit (the text's "(USI)")
  uint64_t without_payload;  // the text's "Bits fields" packets (level 1 of the PID table)
};
struct M2tsFileFacts {
  uint64_t packets = 0;
  uint64_t blocks = 0;
  uint64_t pads = 0;
  bool padding_to_end = false;
  uint64_t padding_to_end_at = 0;  // the packet that finds it
  uint64_t padding_to_end_bytes = 0;
  bool fault = false;  // the walk met a missing sync byte or a short packet
  uint64_t fault_at = 0;
  const char* fault_text = nullptr;  // the line printed, CR LF at its end
  std::vector<M2tsFilePid> pids;
  uint32_t slot[0x2000] = {};  // 1 + the index in pids of each PID; 0: none yet
};
// The packet walk and the summaries; 1, or 0 when the walk meets a fault.
int m2ts_walk(ByteView file, M2tsFileFacts& facts);
// The JSON form of a walked file: the stream's layout, the first sync found,
// the padding, this file's PIDs, the run's totals and PID table.
void m2ts_json(ByteView file, const M2tsFileFacts& facts, const M2tsRun& run);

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

// The state of the family for the whole run (the table and the unit count
// cover every M2TS file of the run): the structure check's count of complete
// aligned units and the PID table. m2ts_reset empties both.
struct M2tsRun {
  uint64_t giM2tsUnits = 0;
  PidTable gPidTable;
};
M2tsRun& m2ts_run();

// Counts one packet of the PID at the level; when memory runs out the
// packet is not counted.
void pid_count(PidTable& t, uint16_t pid, int level);
// The table's summary; nothing when no packet was ever counted.
void pid_summary(const PidTable& t);
// Empties the table and releases its entries.
void pid_reset(PidTable& t);
