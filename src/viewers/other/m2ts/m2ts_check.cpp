// The structure of a transport stream file: the search for the first run of
// packets (any of the four packet sizes in use), shown for information, and
// the check that the file is a whole number of aligned units of 192-byte
// source packets, each with its sync byte.
#include "kit/json.h"
#include "kit/output.h"
#include "kit/page_release.h"
#include "viewers/other/m2ts/m2ts_parts.h"

namespace {

constexpr uint64_t kLastSyncStart = 6687;
constexpr uint64_t kSyncRun = 8;
constexpr int kPacketSizes[] = {188, 192, 204, 208};
// Only a file larger than this shows where its first packets are.
constexpr uint64_t kSyncShownAbove = 8192;

// A sync byte, and behind it a header byte 3 with clear scrambling bits and
// an adaptation field or a payload.
bool looks_like_packet(ByteView file, uint64_t at) {
  const uint8_t b3 = u8(file, at + 3);
  return file.has(at, 4) && u8(file, at) == kSyncByte && b3 >= 0x10 && b3 <= 0x3F;
}

bool packet_run(ByteView file, uint64_t start, uint64_t size) {
  for (uint64_t k = 0; k < kSyncRun; ++k)
    if (!looks_like_packet(file, start + k * size)) return false;
  return true;
}

// A failed check: the line, and in the JSON form the same text where the
// check failed.
int check_fails(uint64_t at, const char* line, const char* message) {
  out_text(line);
  if (json_mode()) json().diagnostic(at, message);
  return 0;
}

}  // namespace

bool m2ts_find_sync(ByteView file, SyncFound* found) {
  for (uint64_t start = 0; start <= kLastSyncStart; ++start) {
    if (u8(file, start) != kSyncByte) continue;
    for (int size : kPacketSizes) {
      if (packet_run(file, start, static_cast<uint64_t>(size))) {
        *found = {start, size};
        return true;
      }
    }
  }
  return false;
}

int m2ts_check(ByteView file) {
  SyncFound sync;
  if (file.size > kSyncShownAbove && m2ts_find_sync(file, &sync))
    out_message("Found first sync byte, 0x47, at offset %u, packet size %d\n", static_cast<uint32_t>(sync.offset),
                sync.size);
  if (file.size == 0) return 1;
  uint64_t& units = m2ts_run().giM2tsUnits;
  uint64_t packets = 0;
  // The pages behind the check go back as it goes, so that memory stays
  // flat however large the stream.
  ReleaseBehind behind(file);
  for (uint64_t at = 0; at < file.size; at += kSourcePacket) {
    behind.passed(at);
    // A remainder too short to hold the sync byte has lost it.
    if (!file.has(at + kArrivalHeader, 1) || u8(file, at + kArrivalHeader) != kSyncByte) {
      return check_fails(at, "ERROR: Missing SYNC byte (0x47)!\r\n", "ERROR: Missing SYNC byte (0x47)!");
    }
    if (file.size - at < kSourcePacket) {
      return check_fails(at, "ERROR: NOT correct source packet sizing (192)!\r\n",
                         "ERROR: NOT correct source packet sizing (192)!");
    }
    if (++packets % kUnitPackets == 0) ++units;
  }
  if (packets % kUnitPackets != 0) {
    return check_fails(file.size, "ERROR: NOT correct aligned unit size (32)!\r\n",
                       "ERROR: NOT correct aligned unit size (32)!");
  }
  return 1;
}
