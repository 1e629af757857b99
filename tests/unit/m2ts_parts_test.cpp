// The parts of the transport stream viewer in this process: the sync
// search, the structure check at the edges of its sizes, the payload of each
// kind of packet, the padding count, the PID table (order, levels, line
// breaks of its summary, thousands of PIDs) and the state it keeps for the
// whole run.
#include "viewers/other/m2ts/m2ts_parts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/viewers.h"
#include "frame_run.h"
#include "harness.h"
#include "kit/work.h"
#include "viewers/other/m2ts/m2ts.h"
#include "viewers/other/m2ts/m2ts_decode.h"

namespace {

using testing_support::printed;

ByteView view_of(const std::vector<uint8_t>& b) { return ByteView(b.data(), b.size()); }

// A 188-byte transport packet: header bytes 1 to 3 as given, then `rest`,
// then 0xFF to the end.
std::vector<uint8_t> ts(uint8_t b1, uint8_t b2, uint8_t b3, const std::vector<uint8_t>& rest = {}) {
  std::vector<uint8_t> p(188, 0xFF);
  p[0] = 0x47;
  p[1] = b1;
  p[2] = b2;
  p[3] = b3;
  for (size_t i = 0; i < rest.size() && 4 + i < p.size(); ++i) p[4 + i] = rest[i];
  return p;
}

std::vector<uint8_t> null_ts() { return ts(0x1F, 0xFF, 0x10); }

// Source packets of the transport packets, arrival headers of zeros.
std::vector<uint8_t> stream(const std::vector<std::vector<uint8_t>>& packets) {
  std::vector<uint8_t> b;
  for (const auto& p : packets) {
    b.insert(b.end(), 4, 0);
    b.insert(b.end(), p.begin(), p.end());
  }
  return b;
}

// A stream of packets of `size` bytes starting at `offset`, each with a
// sync byte and a payload flag.
std::vector<uint8_t> spaced(size_t offset, size_t size, size_t count) {
  std::vector<uint8_t> b(offset + size * count, 0);
  for (size_t k = 0; k < count; ++k) {
    b[offset + k * size] = 0x47;
    b[offset + k * size + 3] = 0x10;
  }
  return b;
}

TEST(M2tsSync, FirstRunOfEightPacketsOfAnySize) {
  const struct {
    std::vector<uint8_t> bytes;
    bool found;
    uint64_t offset;
    int size;
  } cases[] = {
      {spaced(0, 188, 8), true, 0, 188},
      {spaced(4, 192, 8), true, 4, 192},
      {spaced(100, 204, 8), true, 100, 204},
      {spaced(6687, 208, 8), true, 6687, 208},
      {spaced(6688, 188, 8), false, 0, 0},  // starts past the search
      {spaced(0, 188, 7), false, 0, 0},     // seven are not a run
      {std::vector<uint8_t>(9000, 0x47), false, 0, 0},
  };
  for (const auto& c : cases) {
    SyncFound found;
    EXPECT_EQ(m2ts_find_sync(view_of(c.bytes), &found), c.found);
    if (c.found) {
      EXPECT_EQ(found.offset, c.offset);
      EXPECT_EQ(found.size, c.size);
    }
  }
  // Scrambling bits in header byte 3 spoil a packet.
  std::vector<uint8_t> b = spaced(0, 188, 8);
  b[188 * 3 + 3] = 0x90;
  SyncFound found;
  EXPECT_FALSE(m2ts_find_sync(view_of(b), &found));
}

TEST(M2tsCheck, WholeAlignedUnitsOfSourcePackets) {
  const std::vector<uint8_t> unit = spaced(4, 192, 32);
  const struct {
    size_t size;
    int result;
    const char* message;
    uint64_t units;
  } cases[] = {
      {6144, 1, "", 1},
      {6144 - 192, 0, "ERROR: NOT correct aligned unit size (32)!\r\n", 0},
      {6000, 0, "ERROR: NOT correct source packet sizing (192)!\r\n", 0},
      {191, 0, "ERROR: NOT correct source packet sizing (192)!\r\n", 0},
      {193, 0, "ERROR: Missing SYNC byte (0x47)!\r\n", 0},
      {196, 0, "ERROR: Missing SYNC byte (0x47)!\r\n", 0},
      {197, 0, "ERROR: NOT correct source packet sizing (192)!\r\n", 0},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> b(unit.begin(), unit.begin() + static_cast<long>(std::min<size_t>(c.size, unit.size())));
    if (c.size == 197) b = std::vector<uint8_t>(unit.begin(), unit.begin() + 197);
    int result = -1;
    uint64_t units = 99;
    EXPECT_EQ(printed([&] {
                result = m2ts_check(view_of(b));
                units = m2ts_run().giM2tsUnits;
              }),
              c.message)
        << c.size;
    EXPECT_EQ(result, c.result) << c.size;
    EXPECT_EQ(units, c.units) << c.size;
  }
  // Complete units count also when a later packet fails.
  std::vector<uint8_t> b = spaced(4, 192, 32 * 3 + 5);
  b[192 * 70 + 4] = 0;
  uint64_t units = 0;
  EXPECT_EQ(printed([&] {
              m2ts_check(view_of(b));
              units = m2ts_run().giM2tsUnits;
            }),
            "Found first sync byte, 0x47, at offset 4, packet size 192\r\nERROR: Missing SYNC byte (0x47)!\r\n");
  EXPECT_EQ(units, 2u);
}

TEST(M2tsPayload, EachKindOfPacket) {
  const std::vector<uint8_t> pcr = {0x07, 0x10, 0x00, 0x00, 0x00, 0x01, 0x7E, 0x05};  // base 2, ext 5
  const struct {
    std::vector<uint8_t> packet;
    bool present;
    uint64_t start, length;
    const char* printed;
  } cases[] = {
      {ts(0x01, 0x00, 0x10), true, 4, 184, ""},                     // AFC 1
      {ts(0x81, 0x00, 0x10), false, 0, 0, ""},                      // TEI
      {ts(0x01, 0x00, 0x00), false, 0, 0, ""},                      // AFC 0
      {ts(0x01, 0x00, 0x20, {183}), false, 0, 0, ""},               // AFC 2
      {ts(0x01, 0x00, 0x30, pcr), true, 12, 176, " pcr=2 ext=5 "},  // AFC 3 with a PCR
      {ts(0x01, 0x00, 0x30, {7, 0x00}), true, 12, 176, ""},         // no PCR flag
      {ts(0x01, 0x00, 0x30, {6, 0x10}), true, 11, 177, ""},         // too short to hold a PCR
      {ts(0x01, 0x00, 0x30, {0, 0x10}), true, 5, 183, ""},          // the 0x10 is payload
      {ts(0x01, 0x00, 0x30, {183, 0x00}), true, 188, 0, ""},        // an empty payload
      {ts(0x01, 0x00, 0x30, {184}), false, 0, 0, ""},
      {ts(0x01, 0x00, 0x30, {255}), false, 0, 0, ""},
      {ts(0x81, 0x00, 0x30, pcr), false, 0, 0, ""},  // TEI: nothing, not the PCR
  };
  for (const auto& c : cases) {
    TsPayload p;
    EXPECT_EQ(printed([&] {
                const TransportPacket tp = decode_transport_packet(view_of(c.packet), 0);
                if (tp.pcr) print_pcr(tp.adaptation);
                p = tp.payload;
              }),
              c.printed);
    EXPECT_EQ(p.present, c.present);
    EXPECT_EQ(p.start, c.start);
    EXPECT_EQ(p.length, c.length);
  }
  const TransportPacketHeader h = decode_transport_packet(view_of(ts(0xFF, 0xFE, 0xDB)), 0).header;
  EXPECT_EQ(h.sync_byte, 0x47);
  EXPECT_TRUE(h.transport_error_indicator && h.payload_unit_start_indicator && h.transport_priority);
  EXPECT_EQ(h.PID, 0x1FFE);
  EXPECT_EQ(h.transport_scrambling_control, 3);
  EXPECT_EQ(h.adaptation_field_control, 1);
  EXPECT_EQ(h.continuity_counter, 11);
}

TEST(M2tsWalk, PaddingToTheEndCountsThePacketThatFindsIt) {
  std::vector<std::vector<uint8_t>> packets(29, ts(0x01, 0x00, 0x10, {1, 2, 3}));
  packets.insert(packets.end(), 3, null_ts());
  const std::vector<uint8_t> b = stream(packets);
  const std::string out = printed([&] {
    M2tsFileFacts facts;
    m2ts_walk(view_of(b), facts);
  });
  EXPECT_NE(out.find("0000:15C0:    1:30: 00 00 00 00 P8191 cc=0= 47 1f ff 10 (4)  hex 1 \r\n"
                     "Padding only to END - all 0xFF for 384 bytes.\r\n"
                     "Total 3 pad blocks (576 bytes on 6144 - 9.370000%) in file.\r\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find(":31:"), std::string::npos);  // the walk ended
}

TEST(M2tsWalk, LongRunsOfPaddingBeforeDataCostOneLookEach) {
  // 32000 padding packets and one data packet at the end: each padding
  // packet asks whether only padding follows, and the answer must not cost
  // a walk over the rest of the file (that would be 500 million packet tests).
  std::vector<std::vector<uint8_t>> packets(32 * 1000 - 1, null_ts());
  packets.push_back(ts(0x01, 0x00, 0x10, {1}));
  const std::vector<uint8_t> b = stream(packets);
  const auto start = std::chrono::steady_clock::now();
  const std::string out = printed([&] {
    M2tsFileFacts facts;
    m2ts_walk(view_of(b), facts);
  });
  // Milliseconds when each look is cheap, minutes when it is a walk.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(out.find("Padding only to END"), std::string::npos);
  EXPECT_NE(out.find("Total 31999 pad blocks (6143808 bytes on 6144000 - 99.99"), std::string::npos);
}

TEST(M2tsWalk, HeaderBytesEndingInFfShowTheirCount) {
  // An adaptation field of 20 bytes: flags, then 19 bytes of stuffing.
  std::vector<uint8_t> adaptation = {20, 0x00};
  adaptation.resize(21, 0xFF);
  adaptation.push_back(0x42);
  std::vector<std::vector<uint8_t>> packets(32, null_ts());
  packets[0] = ts(0x41, 0x00, 0x30, adaptation);
  const std::vector<uint8_t> b = stream(packets);
  const std::string out = printed([&] {
    M2tsFileFacts facts;
    m2ts_walk(view_of(b), facts);
  });
  EXPECT_NE(out.find("P256 cc=0= 47 41 00 30 14 00 ff + 18 more...(25)  hex 2 (USI)\r\n"), std::string::npos) << out;
}

TEST(M2tsPids, TableOrderLevelsAndSummaryLines) {
  const std::string out = printed([] {
    for (uint16_t pid : {7, 3, 7, 8191, 0, 1, 2, 3, 4, 5}) pid_count(m2ts_run().gPidTable, pid, 0);
    pid_count(m2ts_run().gPidTable, 3, 1);
    pid_count(m2ts_run().gPidTable, 3, 1);
    pid_summary(m2ts_run().gPidTable);
  });
  EXPECT_EQ(out,
            "Collected 9 PIDs, 8 level 0, 1 level 1...\r\n"
            "Level 0: 7(2) 3(2) 8191(1) 0(1) \r\n"
            "         1(1) 2(1) 4(1) 5(1) \r\n"
            "Level 1: 3(2) \r\n");
  // Nothing at all before the first packet.
  EXPECT_EQ(printed([] { pid_summary(m2ts_run().gPidTable); }), "");
}

TEST(M2tsPids, EveryPidOfBothLevels) {
  uint32_t used = 0, first = 0, last = 0;
  const std::string out = printed([&] {
    for (int round = 0; round < 3; ++round)
      for (uint32_t pid = 0; pid < kPidValues; ++pid) {
        pid_count(m2ts_run().gPidTable, static_cast<uint16_t>(pid), 0);
        if (round == 0) pid_count(m2ts_run().gPidTable, static_cast<uint16_t>(kPidValues - 1 - pid), 1);
      }
    used = m2ts_run().gPidTable.used;
    first = m2ts_run().gPidTable.entries[0].count;
    last = m2ts_run().gPidTable.entries[used - 1].count;
    pid_summary(m2ts_run().gPidTable);
  });
  EXPECT_EQ(used, 2 * kPidValues);
  EXPECT_EQ(first, 3u);
  EXPECT_EQ(last, 1u);
  EXPECT_EQ(out.find("Collected 16384 PIDs, 8192 level 0, 8192 level 1...\r\n"), 0u);
  EXPECT_NE(out.find("         8189(3) 8190(3) 8191(3) \r\nLevel 1: 8191(1) 8190(1) 8189(1) 8188(1) \r\n"),
            std::string::npos)
      << out.substr(0, 200);
}

TEST(M2tsRun, UnitsAndPidsLastForTheRunUntilTheReset) {
  std::vector<std::vector<uint8_t>> packets(32, ts(0x01, 0x00, 0x10, {9}));
  const std::vector<uint8_t> b = stream(packets);
  const std::string out = printed([&] {
    fuzz::InputFile file(b.data(), b.size());
    m2ts_view(file.view());
    m2ts_view(file.view());
    m2ts_reset();
    m2ts_view(file.view());
  });
  EXPECT_NE(out.find("Processed a total of 1 'aligned units' (6144 bytes each = 6144)\r\n"
                     "Collected 1 PIDs, 1 level 0, 0 level 1...\r\nLevel 0: 256(32) \r\n"),
            std::string::npos);
  EXPECT_NE(out.find("Processed a total of 2 'aligned units' (6144 bytes each = 12288)\r\n"
                     "Collected 1 PIDs, 1 level 0, 0 level 1...\r\nLevel 0: 256(64) \r\n"),
            std::string::npos);
  // After the reset the count starts again.
  EXPECT_EQ(out.rfind("Level 0: 256(32) \r\n"), out.size() - 19);
  // The registration row resets the same state.
  const ViewerRow* row = viewer_family("m2ts");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->reset, &m2ts_reset);
}

TEST(M2tsRun, AnEmptyFileOrAFailedCheckIsLeftToTheNextViewer) {
  const std::vector<uint8_t> b = spaced(4, 192, 31);
  int result = -1;
  printed([&] {
    fuzz::InputFile file(b.data(), b.size());
    result = m2ts_view(file.view());
  });
  EXPECT_EQ(result, 0);
  printed([&] {
    FileView empty{};
    result = m2ts_view(&empty);
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
