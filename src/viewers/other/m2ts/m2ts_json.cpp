// The JSON form of a transport stream: the layout of its source packets,
// where the first run of packets was found, the padding, the PIDs of this
// file with their packet counts, and the run's totals and PID table as the
// text's summary gives them. Packets are not listed one by one: the counts
// per PID carry what a script asks of a stream, in a document of a few
// hundred bytes however long the stream.
#include <string_view>

#include "kit/formatters.h"
#include "kit/json.h"
#include "viewers/other/m2ts/m2ts_parts.h"

namespace {

constexpr uint64_t kSyncShownAbove = 8192;

void layout(JsonOut& j, ByteView file, const M2tsFileFacts& f) {
  j.key("layout");
  j.begin_object();
  j.field("source_packet_size", kSourcePacket);
  j.field("TP_extra_header_size", kArrivalHeader);
  j.field("aligned_unit_packets", kUnitPackets);
  j.field("packets", file.size / kSourcePacket);
  j.field("aligned_units", file.size / kUnitBytes);
  j.end_object();
  SyncFound sync;
  j.key("first_sync");
  if (file.size > kSyncShownAbove && m2ts_find_sync(file, &sync)) {
    j.begin_object();
    j.field("offset", sync.offset);
    j.field("packet_size", sync.size);
    j.end_object();
  } else {
    j.null();
  }
  j.field("packets_walked", f.packets);
  j.field("blocks", f.blocks);
}

void padding(JsonOut& j, ByteView file, const M2tsFileFacts& f) {
  j.key("padding");
  j.begin_object();
  j.field("packets", f.pads);
  j.field("bytes", f.pads * kSourcePacket);
  j.field_real("percent", f.pads != 0 ? percent_value(file.size, f.pads * kSourcePacket) : 0.0);
  j.key("to_end");
  if (f.padding_to_end) {
    j.begin_object();
    j.field("offset", f.padding_to_end_at);
    j.field("bytes_after", f.padding_to_end_bytes);
    j.end_object();
  } else {
    j.null();
  }
  j.end_object();
}

void file_pids(JsonOut& j, const M2tsFileFacts& f) {
  j.key("pids");
  j.begin_array();
  for (const M2tsFilePid& p : f.pids) {
    j.begin_object();
    j.field("PID", p.PID);
    j.field("packets", p.packets);
    j.field("unit_starts", p.unit_starts);
    j.field("without_payload", p.without_payload);
    j.end_object();
  }
  j.end_array();
}

void run_summary(JsonOut& j, const M2tsRun& run) {
  const PidTable& t = run.gPidTable;
  uint32_t level1 = 0;
  for (uint32_t i = 0; i < t.used; ++i) level1 += t.entries[i].level;
  j.key("summary");
  j.begin_object();
  j.field("aligned_units", run.giM2tsUnits);
  j.field("aligned_unit_bytes", run.giM2tsUnits * kUnitBytes);
  j.field("pid_entries", t.used);
  j.field("level0", t.used - level1);
  j.field("level1", level1);
  j.end_object();
  j.key("pid_table");
  j.begin_array();
  for (uint32_t i = 0; i < t.used; ++i) {
    j.begin_object();
    j.field("PID", t.entries[i].pid);
    j.field("level", t.entries[i].level);
    j.field("count", t.entries[i].count);
    j.end_object();
  }
  j.end_array();
}

}  // namespace

void m2ts_json(ByteView file, const M2tsFileFacts& f, const M2tsRun& run) {
  JsonOut& j = json();
  layout(j, file, f);
  padding(j, file, f);
  file_pids(j, f);
  run_summary(j, run);
  if (f.fault) {
    std::string_view text(f.fault_text);
    if (text.size() >= 2) text.remove_suffix(2);
    j.diagnostic(f.fault_at, text);
  }
}
