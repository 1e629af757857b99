// The JSON documents of the AVI and WAVE viewers: texts from the file (INFO
// items, chunk ids) cannot change a document's shape, and the facts of the
// real files agree with ffprobe's own JSON (streams, codec tags, rates,
// packet counts and sizes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::at;
using testing_support::text_of;

using testing_support::command_output;
using testing_support::json_lines;
using testing_support::parse_json;
using testing_support::read_file;
using testing_support::run_zinth;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kFixtures = ZINTH_FIXTURES;

// The one document of a run over one file.
rapidjson::Document document(const std::string& dir, const std::string& args) {
  const std::vector<std::string> lines = json_lines(run_zinth(dir, "-json " + args).out);
  EXPECT_EQ(lines.size(), 1u);
  return parse_json(lines.empty() ? std::string() : lines[0]);
}

// Every chunk of the tree, depth first, in file order.
void chunks_of(const rapidjson::Value& list, std::vector<const rapidjson::Value*>& out) {
  for (const rapidjson::Value& c : list.GetArray()) {
    out.push_back(&c);
    if (c.HasMember("chunks")) chunks_of(at(c, "chunks"), out);
  }
}

std::vector<const rapidjson::Value*> all_chunks(const rapidjson::Document& d) {
  std::vector<const rapidjson::Value*> out;
  if (d.IsObject() && d.HasMember("chunks")) chunks_of(at(d, "chunks"), out);
  return out;
}

// The members of the top object, in order.
std::string member_names(const rapidjson::Value& o) {
  std::string names;
  for (const auto& m : o.GetObject()) names += text_of(m.name) + ",";
  return names;
}

// The text bytes of a hostile name: a quote-comma run that would close the
// string and open a key, then ESC and a lone 0xFF.
const std::string kHostile = std::string("\",\"x\":\"") + "\x1B\xFF" + "a";
// What the document holds for them: the ESC as a control character, the 0xFF
// as U+FFFD.
const std::string kHostileRead = std::string("\",\"x\":\"") + "\x1B\xEF\xBF\xBD" + "a";

TEST(RiffJson, HostileInfoTextsAndIdsKeepTheShape) {
  std::string avi = read_file(kFixtures + "/avi/mjpeg_pcm.avi");
  ASSERT_EQ(avi.compare(8938, 4, "ICMT"), 0);
  ASSERT_EQ(avi.compare(8960, 4, "INAM"), 0);
  // ICMT's 14 bytes: the hostile text, a NUL that ends it, and bytes after the NUL.
  avi.replace(8946, 14, kHostile + std::string("\0bc\0", 4));
  // INAM's id: a quote, a NUL, ESC and 0xFF.
  avi.replace(8960, 4, std::string("\"\0\x1B\xFF", 4));
  TempDir tmp;
  write_file(tmp.file("hostile.avi"), avi);
  const rapidjson::Document d = document(tmp.path(), "-avi hostile.avi");
  ASSERT_TRUE(d.IsObject());
  EXPECT_EQ(member_names(d), "file,size,viewer,format,chunks,diagnostics,");
  const rapidjson::Value* icmt = nullptr;
  const rapidjson::Value* inam = nullptr;
  for (const rapidjson::Value* c : all_chunks(d)) {
    EXPECT_FALSE(c->HasMember("x"));
    if (at(*c, "offset").GetUint64() == 8938) icmt = c;
    if (at(*c, "offset").GetUint64() == 8960) inam = c;
  }
  ASSERT_NE(icmt, nullptr);
  ASSERT_NE(inam, nullptr);
  EXPECT_EQ(text_of(at(*icmt, "text")), kHostileRead);
  EXPECT_EQ(member_names(*icmt), "offset,id,size,text,");
  EXPECT_EQ(text_of(at(*inam, "id")), std::string("\"\0\x1B\xEF\xBF\xBD", 6));
}

TEST(RiffJson, AWaveInfoTextKeepsTheShape) {
  std::string wav = read_file(kFixtures + "/wav/ffmpeg_info.wav");
  ASSERT_EQ(wav.compare(48, 4, "IART"), 0);
  wav.replace(56, 6, kHostile.substr(0, 6));  // IART holds 6 bytes
  TempDir tmp;
  write_file(tmp.file("hostile.wav"), wav);
  const rapidjson::Document d = document(tmp.path(), "-wav hostile.wav");
  ASSERT_TRUE(d.IsObject());
  EXPECT_EQ(member_names(d), "file,size,viewer,format,chunks,diagnostics,");
  bool seen = false;
  for (const rapidjson::Value* c : all_chunks(d))
    if (at(*c, "offset").GetUint64() == 48) {
      EXPECT_EQ(text_of(at(*c, "text")), kHostile.substr(0, 6));
      seen = true;
    }
  EXPECT_TRUE(seen);
}

// ---------------------------------------------------------------------------
// Facts against ffprobe -of json

struct OurStream {
  std::string type;  // "vids", "auds"...
  uint64_t tag = 0;  // biCompression or wFormatTag
  double rate = 0;   // frames a second, or samples a second
  uint64_t length = 0;
  uint64_t width = 0, height = 0, channels = 0;
  uint64_t packets = 0, bytes = 0;
};

std::vector<OurStream> our_streams(const rapidjson::Document& d) {
  std::vector<OurStream> s;
  for (const rapidjson::Value* c : all_chunks(d)) {
    if (c->HasMember("AVISTREAMHEADER")) {
      const rapidjson::Value& h = at(*c, "AVISTREAMHEADER");
      OurStream o;
      o.type = text_of(at(h, "fccType"));
      o.rate = at(h, "dwScale").GetUint64() == 0 ? 0 : at(h, "dwRate").GetDouble() / at(h, "dwScale").GetDouble();
      o.length = at(h, "dwLength").GetUint64();
      s.push_back(o);
    } else if (c->HasMember("BITMAPINFOHEADER") && !s.empty()) {
      const rapidjson::Value& b = at(*c, "BITMAPINFOHEADER");
      s.back().tag = at(b, "biCompression").GetUint64();
      s.back().width = static_cast<uint64_t>(std::llabs(at(b, "biWidth").GetInt64()));
      s.back().height = static_cast<uint64_t>(std::llabs(at(b, "biHeight").GetInt64()));
    } else if (c->HasMember("WAVEFORMATEX") && !s.empty()) {
      const rapidjson::Value& w = at(*c, "WAVEFORMATEX");
      s.back().tag = at(w, "wFormatTag").GetUint64();
      s.back().rate = at(w, "nSamplesPerSec").GetDouble();
      s.back().channels = at(w, "nChannels").GetUint64();
    }
  }
  // The data chunks of the movie list, by their stream number ("00dc", "01wb").
  for (const rapidjson::Value* c : all_chunks(d)) {
    // ffprobe gives no packet for a chunk of no bytes.
    if (!at(*c, "id").IsString() || c->HasMember("chunks") || at(*c, "size").GetUint64() == 0) continue;
    const std::string id = text_of(at(*c, "id"));
    if (id.size() != 4 || id[0] < '0' || id[0] > '9' || id[1] < '0' || id[1] > '9' || id[2] == 'x') continue;
    const size_t n = static_cast<size_t>(id[0] - '0') * 10 + static_cast<size_t>(id[1] - '0');
    if (n >= s.size()) continue;
    s[n].packets += 1;
    s[n].bytes += at(*c, "size").GetUint64();
  }
  return s;
}

double ffprobe_ratio(const std::string& r) {
  const size_t slash = r.find('/');
  const double den = slash == std::string::npos ? 1 : std::atof(r.c_str() + slash + 1);
  return den == 0 ? 0 : std::atof(r.c_str()) / den;
}

class AviJsonFacts : public ::testing::TestWithParam<const char*> {};

TEST_P(AviJsonFacts, StreamsAndPacketsAgreeWithFfprobe) {
  const std::string name = std::string("avi/") + GetParam();
  const rapidjson::Document ours = document(kFixtures, "-avi " + name);
  ASSERT_TRUE(ours.IsObject());
  EXPECT_EQ(text_of(at(ours, "format")), "avi");
  const std::string probe =
      command_output("ffprobe -v error -of json -show_streams -show_packets '" + kFixtures + "/" + name + "'");
  rapidjson::Document theirs;
  theirs.Parse(probe.c_str(), probe.size());
  ASSERT_FALSE(theirs.HasParseError()) << probe;
  const std::vector<OurStream> s = our_streams(ours);
  const auto& streams = at(theirs, "streams").GetArray();
  ASSERT_EQ(s.size(), streams.Size());
  std::vector<uint64_t> packets(s.size()), bytes(s.size());
  for (const rapidjson::Value& p : at(theirs, "packets").GetArray()) {
    const size_t i = at(p, "stream_index").GetUint64();
    ASSERT_LT(i, s.size());
    packets[i] += 1;
    bytes[i] += std::strtoull(at(p, "size").GetString(), nullptr, 10);
  }
  for (size_t i = 0; i < s.size(); ++i) {
    const rapidjson::Value& t = streams[static_cast<rapidjson::SizeType>(i)];
    SCOPED_TRACE(name + " stream " + std::to_string(i));
    const std::string type = text_of(at(t, "codec_type"));
    EXPECT_EQ(s[i].type, type == "video" ? "vids" : "auds");
    EXPECT_EQ(s[i].tag, std::strtoull(at(t, "codec_tag").GetString(), nullptr, 16));
    EXPECT_EQ(s[i].packets, packets[i]);
    EXPECT_EQ(s[i].bytes, bytes[i]);
    EXPECT_EQ(s[i].length, std::strtoull(at(t, "nb_frames").GetString(), nullptr, 10));
    if (type == "video") {
      EXPECT_NEAR(s[i].rate, ffprobe_ratio(text_of(at(t, "r_frame_rate"))), 1e-6);
      EXPECT_EQ(s[i].width, at(t, "width").GetUint64());
      EXPECT_EQ(s[i].height, at(t, "height").GetUint64());
    } else {
      EXPECT_EQ(s[i].rate, std::atof(at(t, "sample_rate").GetString()));
      EXPECT_EQ(s[i].channels, at(t, "channels").GetUint64());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Real, AviJsonFacts,
                         ::testing::Values("mjpeg_pcm.avi", "mpeg4.avi", "bgr24.avi", "pal8.avi", "audio_mix.avi",
                                           "odml.avi", "no_idx1.avi", "odd_title.avi"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

class WavJsonFacts : public ::testing::TestWithParam<const char*> {};

TEST_P(WavJsonFacts, FormatAndDataAgreeWithFfprobe) {
  const std::string name = std::string("wav/") + GetParam();
  const rapidjson::Document ours = document(kFixtures, "-wav " + name);
  ASSERT_TRUE(ours.IsObject());
  EXPECT_EQ(text_of(at(ours, "format")), "wav");
  const std::string probe =
      command_output("ffprobe -v error -of json -show_streams -show_packets '" + kFixtures + "/" + name + "'");
  rapidjson::Document theirs;
  theirs.Parse(probe.c_str(), probe.size());
  ASSERT_FALSE(theirs.HasParseError()) << probe;
  const rapidjson::Value& t = at(theirs, "streams")[0];
  const rapidjson::Value* fmt = nullptr;
  const rapidjson::Value* data = nullptr;
  for (const rapidjson::Value* c : all_chunks(ours)) {
    if (c->HasMember("WAVEFORMATEX")) fmt = &at(*c, "WAVEFORMATEX");
    if (c->HasMember("data_offset")) data = c;
  }
  ASSERT_NE(fmt, nullptr);
  ASSERT_NE(data, nullptr);
  // An extensible format's codec is the tag at the front of its SubFormat
  // (its first two bytes, low byte first).
  uint64_t tag = at(*fmt, "wFormatTag").GetUint64();
  if (tag == 0xFFFE) {
    ASSERT_TRUE(fmt->HasMember("SubFormat"));
    const std::string guid = text_of(at(*fmt, "SubFormat"));
    tag = std::strtoull((guid.substr(2, 2) + guid.substr(0, 2)).c_str(), nullptr, 16);
  }
  EXPECT_EQ(tag, std::strtoull(at(t, "codec_tag").GetString(), nullptr, 16));
  EXPECT_EQ(at(*fmt, "nSamplesPerSec").GetUint64(), std::strtoull(at(t, "sample_rate").GetString(), nullptr, 10));
  EXPECT_EQ(at(*fmt, "nChannels").GetUint64(), at(t, "channels").GetUint64());
  EXPECT_EQ(at(*fmt, "nAvgBytesPerSec").GetUint64() * 8, std::strtoull(at(t, "bit_rate").GetString(), nullptr, 10));
  // The packets ffprobe reads are the data chunk's bytes, every one of them.
  uint64_t bytes = 0;
  for (const rapidjson::Value& p : at(theirs, "packets").GetArray())
    bytes += std::strtoull(at(p, "size").GetString(), nullptr, 10);
  EXPECT_EQ(at(*data, "data_present").GetUint64(), bytes);
  EXPECT_EQ(at(*data, "offset").GetUint64() + 8, at(*data, "data_offset").GetUint64());
}

INSTANTIATE_TEST_SUITE_P(Real, WavJsonFacts,
                         ::testing::Values("sox_u8.wav", "sox_s16.wav", "sox_s24.wav", "sox_f32.wav", "sox_mulaw.wav",
                                           "sox_alaw.wav", "sox_quad.wav", "ffmpeg_info.wav", "ffmpeg_bext.wav",
                                           "ffmpeg_s24_stereo.wav", "ffmpeg_odd_title.wav"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
