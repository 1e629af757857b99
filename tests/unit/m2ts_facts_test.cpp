// The transport stream viewer against ffprobe as an independent reader and
// against a count of the test's own: for the streams that ffmpeg wrote
// (tests/fixtures/m2ts/make.sh), every PID of ffprobe's streams and programs
// (PMT and PCR PIDs) is in zinth's PID table, the packets that start a PES
// packet of a stream are those at ffprobe's packet positions, the packet
// counts per PID are those of a plain walk over the file, and the PCR values
// and their PID are those of the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::command_output;

using testing_support::lines_of;

// What zinth prints of a stream.
struct Printed {
  std::map<uint32_t, uint32_t> level0;                 // the summary's "PID(count)" of level 0
  std::map<uint32_t, std::set<uint64_t>> unit_starts;  // offsets of the "(USI)" packets by PID
  std::vector<std::pair<uint32_t, uint64_t>> pcrs;     // (PID, PCR base * 300 + extension)
  uint64_t packets = 0;
};

// The decimal at `at`, moving `at` past it; false when there is none.
bool number_at(const std::string& s, size_t& at, uint64_t& value) {
  const size_t first = at;
  value = 0;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') value = value * 10 + static_cast<uint64_t>(s[at++] - '0');
  return at > first;
}

bool text_at(const std::string& s, size_t& at, const char* text) {
  const size_t n = std::char_traits<char>::length(text);
  if (s.compare(at, n, text) != 0) return false;
  at += n;
  return true;
}

// A packet line: "HHHH:LLLL: bbbb:nn: aa aa aa aa P<pid> cc=<cc>", maybe
// followed by " pcr=<base> ext=<ext> ".
bool packet_line(const std::string& line, Printed& p) {
  constexpr size_t kPidAt = 32;
  if (line.size() <= kPidAt || line[4] != ':' || line[9] != ':' || line[kPidAt] != 'P') return false;
  size_t at = kPidAt + 1;
  uint64_t pid = 0, cc = 0;
  if (!number_at(line, at, pid) || !text_at(line, at, " cc=") || !number_at(line, at, cc)) return false;
  ++p.packets;
  const uint64_t offset =
      std::stoull(line.substr(0, 4), nullptr, 16) << 16 | std::stoull(line.substr(5, 4), nullptr, 16);
  if (line.size() >= 5 && line.compare(line.size() - 5, 5, "(USI)") == 0)
    p.unit_starts[static_cast<uint32_t>(pid)].insert(offset);
  uint64_t base = 0, ext = 0;
  if (text_at(line, at, " pcr=") && number_at(line, at, base) && text_at(line, at, " ext=") && number_at(line, at, ext))
    p.pcrs.emplace_back(static_cast<uint32_t>(pid), base * 300 + ext);
  return true;
}

Printed zinth_account(const std::string& file) {
  const std::vector<std::string> out =
      lines_of(testing_support::run_zinth(ZINTH_FIXTURES "/m2ts", "-m2ts " + file).out);
  Printed p;
  bool level0 = false;
  for (const std::string& line : out) {
    if (packet_line(line, p)) continue;
    if (line.rfind("Level 0: ", 0) == 0) level0 = true;
    if (line.rfind("Level 1: ", 0) == 0 || line.rfind("Completed [", 0) == 0) level0 = false;
    if (!level0) continue;
    // "PID(count) " entries.
    for (size_t at = line.find_first_of("0123456789"); at != std::string::npos;
         at = line.find_first_of("0123456789", at)) {
      uint64_t pid = 0, count = 0;
      if (number_at(line, at, pid) && text_at(line, at, "(") && number_at(line, at, count))
        p.level0[static_cast<uint32_t>(pid)] = static_cast<uint32_t>(count);
    }
  }
  return p;
}

// The test's own walk over the source packets: packets per PID, and the
// PCRs of the adaptation fields that carry one. The walk stops where the
// padding that ends the file begins, as zinth's walk does.
struct Counted {
  std::map<uint32_t, uint32_t> packets;
  std::vector<std::pair<uint32_t, uint64_t>> pcrs;
};

Counted own_count(const std::string& file) {
  std::ifstream in(std::string(ZINTH_FIXTURES) + "/m2ts/" + file, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Counted c;
  auto padding = [&](size_t at) {
    for (size_t i = at + 8; i < at + 192; ++i)
      if (b[i] != 0xFF) return false;
    return true;
  };
  size_t end = b.size();
  while (end >= 192 && padding(end - 192)) end -= 192;
  if (end < b.size()) end += 192;  // the first padding packet still prints
  for (size_t at = 0; at + 192 <= end; at += 192) {
    const uint8_t* t = &b[at + 4];
    const uint32_t pid = ((t[1] & 0x1F) << 8) | t[2];
    ++c.packets[pid];
    if (((t[3] >> 4) & 3) == 3 && t[4] >= 7 && t[4] <= 183 && (t[5] & 0x10) && !(t[1] & 0x80)) {
      const uint64_t base = (uint64_t{t[6]} << 25) | (uint64_t{t[7]} << 17) | (uint64_t{t[8]} << 9) |
                            (uint64_t{t[9]} << 1) | (t[10] >> 7);
      const uint64_t ext = ((t[10] & 1u) << 8) | t[11];
      c.pcrs.emplace_back(pid, base * 300 + ext);
    }
  }
  return c;
}

// ffprobe's streams (by PID) with the positions of their packets, and the
// programs' PMT and PCR PIDs.
struct Probed {
  std::map<uint32_t, std::set<uint64_t>> positions;
  std::set<uint32_t> pmt_pids, pcr_pids;
};

// The values of ffprobe's "key=value" lines, in order, for the keys asked.
std::vector<std::pair<std::string, std::string>> ffprobe_values(const std::string& path, const std::string& entries) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& l :
       lines_of(command_output("ffprobe -v error -show_entries " + entries + " '" + path + "'"))) {
    const size_t eq = l.find('=');
    if (eq != std::string::npos && l[0] != '[') out.emplace_back(l.substr(0, eq), l.substr(eq + 1));
  }
  return out;
}

Probed ffprobe_account(const std::string& file) {
  const std::string path = std::string(ZINTH_FIXTURES) + "/m2ts/" + file;
  Probed p;
  std::map<std::string, uint32_t> pid_of_index;
  std::string index;
  for (const auto& [key, value] : ffprobe_values(path, "stream=index,id")) {
    if (key == "index") index = value;
    if (key == "id") pid_of_index[index] = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
  }
  for (const auto& [key, value] : ffprobe_values(path, "packet=stream_index,pos")) {
    if (key == "stream_index") index = value;
    if (key == "pos" && value != "N/A") p.positions[pid_of_index.at(index)].insert(std::stoull(value));
  }
  for (const auto& [key, value] : ffprobe_values(path, "program=pmt_pid,pcr_pid")) {
    if (key == "pmt_pid") p.pmt_pids.insert(static_cast<uint32_t>(std::stoul(value)));
    if (key == "pcr_pid") p.pcr_pids.insert(static_cast<uint32_t>(std::stoul(value)));
  }
  return p;
}

TEST(M2tsFacts, SamePidsPacketsAndPcrsAsFfprobeAndAPlainCount) {
  for (const char* file : {"clip.m2ts", "muxrate.m2ts", "programs.m2ts"}) {
    SCOPED_TRACE(file);
    const Printed z = zinth_account(file);
    const Counted own = own_count(file);
    const Probed probe = ffprobe_account(file);
    ASSERT_FALSE(probe.positions.empty());
    ASSERT_FALSE(z.level0.empty());

    // Every packet of the walk, counted by its PID.
    EXPECT_EQ(z.level0, own.packets);
    uint64_t total = 0;
    for (const auto& [pid, n] : own.packets) total += n;
    EXPECT_EQ(z.packets, total);

    // The program's tables and every stream are in the table; each of
    // ffprobe's packets starts at a packet that zinth marks as a unit start.
    EXPECT_TRUE(z.level0.count(0)) << "PAT";
    for (uint32_t pid : probe.pmt_pids) EXPECT_TRUE(z.level0.count(pid)) << "PMT " << pid;
    for (const auto& [pid, positions] : probe.positions) {
      ASSERT_TRUE(z.unit_starts.count(pid)) << pid;
      for (uint64_t pos : positions) EXPECT_TRUE(z.unit_starts.at(pid).count(pos)) << pid << " at " << pos;
    }

    // The PCRs: the same values in the same order, all on the programs' PCR PIDs.
    EXPECT_EQ(z.pcrs, own.pcrs);
    ASSERT_FALSE(z.pcrs.empty());
    for (const auto& [pid, pcr] : z.pcrs) EXPECT_TRUE(probe.pcr_pids.count(pid)) << pid;
  }
}

// The JSON form against ffprobe's JSON (-of json -show_streams
// -show_packets -show_programs) and the plain count: each PID's packets are
// those of the count; every stream of ffprobe has its PID in the document,
// with as many unit starts as ffprobe has distinct packet positions on it;
// the programs' PMT PIDs are there; the totals of the document add up.
TEST(M2tsFacts, JsonHasThePidsAndCountsOfFfprobe) {
  for (const char* file : {"clip.m2ts", "muxrate.m2ts", "programs.m2ts"}) {
    SCOPED_TRACE(file);
    const std::string dir = std::string(ZINTH_FIXTURES) + "/m2ts";
    const std::string out = testing_support::run_zinth(dir, std::string("-json -m2ts ") + file).out;
    const rapidjson::Document doc = testing_support::parse_json(out.substr(0, out.find('\n')));
    ASSERT_TRUE(doc.IsObject());
    ASSERT_STREQ(doc["format"].GetString(), "m2ts");
    const std::string probed = command_output("ffprobe -v error -of json -show_streams -show_packets -show_programs '" +
                                              dir + "/" + file + "'");
    rapidjson::Document probe;
    probe.Parse(probed.c_str(), probed.size());
    ASSERT_FALSE(probe.HasParseError());

    std::map<uint32_t, uint64_t> packets, unit_starts;
    uint64_t walked = 0;
    for (const rapidjson::Value& p : doc["pids"].GetArray()) {
      packets[p["PID"].GetUint()] = p["packets"].GetUint64();
      unit_starts[p["PID"].GetUint()] = p["unit_starts"].GetUint64();
      walked += p["packets"].GetUint64();
    }
    const Counted own = own_count(file);
    std::map<uint32_t, uint64_t> counted(own.packets.begin(), own.packets.end());
    EXPECT_EQ(packets, counted);
    EXPECT_EQ(doc["packets_walked"].GetUint64(), walked);
    const rapidjson::Value& padding = doc["padding"];
    const uint64_t after = padding["to_end"].IsObject() ? padding["to_end"]["bytes_after"].GetUint64() / 192 : 0;
    EXPECT_EQ(walked + after, doc["layout"]["packets"].GetUint64());

    std::map<int, uint32_t> pid_of_stream;
    for (const rapidjson::Value& s : probe["streams"].GetArray())
      pid_of_stream[s["index"].GetInt()] = static_cast<uint32_t>(std::stoul(s["id"].GetString(), nullptr, 16));
    std::map<uint32_t, std::set<std::string>> positions;
    for (const rapidjson::Value& p : probe["packets"].GetArray())
      if (p.HasMember("pos")) positions[pid_of_stream.at(p["stream_index"].GetInt())].insert(p["pos"].GetString());
    ASSERT_FALSE(positions.empty());
    for (const auto& [index, pid] : pid_of_stream) {
      ASSERT_TRUE(packets.count(pid)) << pid;
      EXPECT_EQ(unit_starts.at(pid), positions[pid].size()) << pid;
    }
    for (const rapidjson::Value& program : probe["programs"].GetArray())
      EXPECT_TRUE(packets.count(program["pmt_pid"].GetUint())) << "PMT";
  }
}

}  // namespace
