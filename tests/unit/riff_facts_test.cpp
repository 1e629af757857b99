// The AVI and WAVE viewers against independent readers of the same real
// files (tests/fixtures/avi and wav, written by ffmpeg and sox): ffprobe's
// streams, format and packets for every AVI, soxi's and ffprobe's account of
// every WAVE file. Stream types, codec ids, dimensions, frame and sample
// rates, channels, bits, frame counts and the bytes of every stream's data
// chunks must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_zinth.h"

namespace {

using testing_support::command_output;

using testing_support::lines_of;

// Searching backwards from position 0 leaves that position as the sole candidate, so this is a
// plain prefix test that does not scan the rest of the line.
bool starts(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The text after the first "= " (or ": ") of a labelled line.
std::string value_after(const std::string& line, const char* sep = "= ") {
  // Both separators in use are two characters long, which is why the value begins at `at + 2`; a
  // separator of another length would cut it wrongly. A line without the separator yields an empty
  // string, which number() then reads as 0.
  const size_t at = line.find(sep);
  return at == std::string::npos ? "" : line.substr(at + 2);
}

// Base 0 lets one helper read decimal and 0x-prefixed hex, so a tag printed as 0x0001 equals one
// printed as 1. Reading stops at the first character that does not fit, so trailing text such as "
// bytes of data." or ")" is harmless, and text without a leading number gives 0.
long long number(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 0); }

// Runs from the fixture folder, so file names in `args` are relative to it. The time zone and
// locale are fixed to keep the text the same on every machine, and the empty standard input keeps
// the program from waiting for a key. `args` is not quoted, so the shell splits it into options
// and names.
std::string zinth(const std::string& args) {
  return command_output("cd '" ZINTH_FIXTURES "' && TZ=UTC LC_ALL=C '" ZINTH_BINARY "' " + args + " </dev/null");
}

// ---------------------------------------------------------------------------
// AVI

struct Stream {
  std::string type;  // video, audio, ...
  // Keyed by the printed label, trailing space included, or by the short names width, height,
  // compression and tag. The test must look a value up under exactly the same key.
  std::map<std::string, std::string> f;
  long long packets = 0, bytes = 0;
};

// The streams as zinth prints them: one per stream header, with the fields of
// its header and format, and the data chunks of the movie list counted by
// their stream number.
std::vector<Stream> zinth_streams(const std::string& file, long long* stream_count) {
  std::vector<Stream> all;
  const std::vector<std::string> out = lines_of(zinth("-avi " + file));
  for (size_t i = 0; i < out.size(); ++i) {
    const std::string& l = out[i];
    // `*stream_count` is written only when this line appears; otherwise the caller's starting
    // value stands.
    if (starts(l, "Number of streams ")) *stream_count = number(value_after(l));
    if (starts(l, "Type of the data ")) {
      // A type line opens a new stream, and the field lines after it go to the last one opened.
      // The parse therefore depends on the type being printed before the other fields of its
      // stream.
      all.emplace_back();
      all.back().type = l.find("Video stream") != std::string::npos   ? "video"
                        : l.find("Audio stream") != std::string::npos ? "audio"
                                                                      : "other";
      continue;
    }
    // A data chunk of the movie list: "HHHH:LLLL : 01wb 2048" and its " movi:" line.
    if (i + 1 < out.size() && starts(out[i + 1], " movi: ") && l.size() > 18 && l.compare(9, 3, " : ") == 0) {
      // In "HHHH:LLLL : 01wb 2048" the address takes columns 0 to 8 and " : " columns 9 to 11. The
      // stream number is at 12, here 1, and the size starts at 17, here 2048.
      const int n = std::atoi(l.substr(12, 2).c_str());
      // A chunk whose number has no stream header seen so far is dropped instead of indexing past
      // the vector.
      if (n >= 0 && static_cast<size_t>(n) < all.size()) {
        all[n].packets += 1;
        all[n].bytes += number(l.substr(17));
      }
      continue;
    }
    // Lines printed before the first stream header belong to no stream, and back() on an empty
    // vector would be undefined.
    if (all.empty()) continue;
    Stream& s = all.back();
    for (const char* label : {"Rate ", "Length of this stream ", "Optional, identifying data handler ",
                              "Number of channels ", "Sample rate (hertz) ", "Bits per sample "})
      if (starts(l, label)) s.f[label] = value_after(l);
    if (starts(l, " Width    = ")) s.f["width"] = value_after(l);
    if (starts(l, " Height   = ")) s.f["height"] = value_after(l);
    if (starts(l, " BitCompr = ")) s.f["compression"] = value_after(l);
    // Keeps what follows the last opening parenthesis; number() later stops at the closing one.
    if (starts(l, "WAVE FORMAT: ")) s.f["tag"] = l.substr(l.rfind('(') + 1);
  }
  return all;
}

// ffprobe's streams: key=value lines between [STREAM] and [/STREAM], and the
// packets of each stream.
std::vector<std::map<std::string, std::string>> ffprobe_streams(const std::string& path, std::string* format) {
  std::vector<std::map<std::string, std::string>> all;
  // Separates the stream sections from the format section that follows. Inside a stream each
  // key=value line goes into its map, split at the first equals sign, so a value may itself
  // contain one. Outside, just the two format keys are gathered, in ffprobe's order, into a string
  // like "nb_streams=2;format_name=avi;".
  bool in_stream = false;
  for (const std::string& l : lines_of(command_output("ffprobe -v error -show_streams -show_format '" + path + "'"))) {
    if (l == "[STREAM]") {
      all.emplace_back();
      in_stream = true;
    } else if (l == "[/STREAM]") {
      in_stream = false;
    } else if (in_stream && l.find('=') != std::string::npos) {
      all.back()[l.substr(0, l.find('='))] = l.substr(l.find('=') + 1);
    } else if (starts(l, "nb_streams=") || starts(l, "format_name=")) {
      *format += l + ";";
    }
  }
  return all;
}

// Each line is "index,size": "1,2048" adds one packet and 2048 bytes to stream 1. The two vectors
// grow together and new entries start at zero, so an index valid in one is valid in the other.
void ffprobe_packets(const std::string& path, std::vector<long long>& count, std::vector<long long>& bytes) {
  for (const std::string& l :
       lines_of(command_output("ffprobe -v error -show_entries packet=stream_index,size -of csv=p=0 '" + path + "'"))) {
    const size_t comma = l.find(',');
    if (comma == std::string::npos) continue;
    const size_t n = static_cast<size_t>(std::atoi(l.c_str()));
    if (n >= count.size()) count.resize(n + 1), bytes.resize(n + 1);
    count[n] += 1;
    bytes[n] += number(l.substr(comma + 1));
  }
}

// ffprobe writes rates as fractions: "30000/1001" becomes about 29.97. A zero denominator, as in
// "0/0", gives 0 instead of a division by zero, and text without a slash is read as a plain
// number.
double ratio(const std::string& r) {
  const size_t slash = r.find('/');
  if (slash == std::string::npos) return std::atof(r.c_str());
  const double den = std::atof(r.c_str() + slash + 1);
  return den == 0 ? 0 : std::atof(r.c_str()) / den;
}

class AviFacts : public ::testing::TestWithParam<const char*> {};

TEST_P(AviFacts, StreamsAgreeWithFfprobe) {
  const std::string name = std::string("avi/") + GetParam();
  const std::string path = std::string(ZINTH_FIXTURES "/") + name;
  // No stream count can equal -1, so a missing "Number of streams" line fails the comparison
  // below.
  long long declared = -1;
  const std::vector<Stream> ours = zinth_streams(name, &declared);
  std::string format;
  const auto theirs = ffprobe_streams(path, &format);
  std::vector<long long> count, bytes;
  ffprobe_packets(path, count, bytes);

  ASSERT_FALSE(theirs.empty()) << "ffprobe read nothing of " << path;
  EXPECT_EQ(format, "nb_streams=" + std::to_string(theirs.size()) + ";format_name=avi;");
  EXPECT_EQ(declared, static_cast<long long>(theirs.size()));
  // Fatal on a mismatch, because the loop below indexes both lists with the same `i`.
  ASSERT_EQ(ours.size(), theirs.size());
  // ffprobe_packets() sizes its vectors by the highest stream index it met, so a last stream
  // without packets would have no entry; the added ones are zero.
  count.resize(theirs.size());
  bytes.resize(theirs.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    const Stream& s = ours[i];
    // A copy, since operator[] inserts an empty string for a key ffprobe did not print and so
    // cannot be used on the const list.
    auto t = theirs[i];
    SCOPED_TRACE(name + " stream " + std::to_string(i) + " (" + t["codec_name"] + ")");
    EXPECT_EQ(s.type, t["codec_type"]);
    // Without this, a stream for which both sides counted nothing would pass as agreement.
    EXPECT_GT(s.packets, 0);
    EXPECT_EQ(s.packets, count[i]);
    EXPECT_EQ(s.bytes, bytes[i]);
    // at() throws when zinth did not print the label, so a missing field fails the test instead of
    // being compared as 0.
    EXPECT_EQ(number(s.f.at("Length of this stream ")), number(t["nb_frames"]));
    if (s.type == "video") {
      EXPECT_NEAR(std::atof(s.f.at("Rate ").c_str()), ratio(t["r_frame_rate"]), 1e-6);
      // Compared by magnitude, because a bitmap header may store a negative height for rows kept
      // top to bottom while ffprobe gives the plain size.
      EXPECT_EQ(std::llabs(number(s.f.at("width"))), number(t["width"]));
      EXPECT_EQ(std::llabs(number(s.f.at("height"))), number(t["height"]));
      EXPECT_EQ(number(s.f.at("compression")), number(t["codec_tag"]));
    } else {
      EXPECT_EQ(number(s.f.at("tag")), number(t["codec_tag"]));
      EXPECT_EQ(number(s.f.at("Number of channels ")), number(t["channels"]));
      EXPECT_EQ(number(s.f.at("Sample rate (hertz) ")), number(t["sample_rate"]));
      // ffprobe reports 0 for codecs without a fixed sample size, which leaves nothing to compare
      // with.
      if (number(t["bits_per_sample"]) != 0) {
        EXPECT_EQ(number(s.f.at("Bits per sample ")), number(t["bits_per_sample"]));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Real, AviFacts,
                         ::testing::Values("mjpeg_pcm.avi", "mpeg4.avi", "bgr24.avi", "pal8.avi", "audio_mix.avi",
                                           "odml.avi", "no_idx1.avi", "odd_title.avi", "odd_info.avi", "odd_junk.avi",
                                           "odd_info_at_end.avi"),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // extension is cut off. The part before the dot must stay unique within
                           // the list.
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

// ---------------------------------------------------------------------------
// WAVE

struct WavCase {
  const char* file;
  const char* compression;  // the name zinth gives the format tag
};

class WavFacts : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavFacts, FormatAgreesWithSoxiAndFfprobe) {
  const WavCase c = GetParam();
  const std::string path = std::string(ZINTH_FIXTURES "/wav/") + c.file;
  std::map<std::string, std::string> z;
  for (const std::string& l : lines_of(zinth(std::string("-wav wav/") + c.file))) {
    // Labels are padded to 16 columns and followed by ": ", so the value starts at column 18. The
    // padding stays in the key, which is why the lookups below spell out the trailing spaces.
    if (l.size() > 16 && l.compare(16, 2, ": ") == 0) z[l.substr(0, 16)] = l.substr(18);
    if (starts(l, "Followed by ")) z["data"] = l.substr(12);
  }
  auto soxi = [&](const char* opt) { return number(command_output("soxi " + std::string(opt) + " '" + path + "'")); };
  // The lines of all sections fall into one map, where a repeated key keeps its last value; this
  // suits files with a single audio stream.
  std::map<std::string, std::string> ff;
  for (const std::string& l : lines_of(command_output("ffprobe -v error -show_streams '" + path + "'")))
    if (l.find('=') != std::string::npos) ff[l.substr(0, l.find('='))] = l.substr(l.find('=') + 1);

  SCOPED_TRACE(c.file);
  ASSERT_FALSE(z.empty()) << "zinth did not take the file";
  EXPECT_EQ(z["Compression     "], c.compression);
  const long long channels = soxi("-c");
  // Only one and two channels have names; four are expected as "Unknown 4".
  EXPECT_EQ(z["Channels        "], channels == 1   ? "Mono"
                                   : channels == 2 ? "Stereo"
                                                   : "Unknown " + std::to_string(channels));
  EXPECT_EQ(z["Sample Rate     "], std::to_string(soxi("-r")) + " Hz.");
  EXPECT_EQ(z["Bits Per Sample "], std::to_string(soxi("-b")) + ".");
  // ffprobe counts bits per second: 64000 there is expected as "8000." here.
  EXPECT_EQ(z["Bytes per Second"], std::to_string(number(ff["bit_rate"]) / 8) + ".");
  // Checks the two reference readers against each other, independently of zinth's output.
  EXPECT_EQ(number(ff["sample_rate"]), soxi("-r"));
  // Uncompressed data: the samples of every channel, and the time they take.
  if (std::string(c.compression) == "PCM/uncompressed" || starts(c.compression, "Undefined")) {
    // soxi -s counts samples per channel, so 100 samples of 2 channels at 16 bits make 100 * 2 * 2
    // = 400 bytes. This holds only for plain samples, hence the condition; the listed files with
    // an "Undefined" tag store such samples too.
    const long long data = soxi("-s") * channels * (soxi("-b") / 8);
    EXPECT_EQ(number(z["data"]), data);
    const double seconds = std::atof(command_output("soxi -D '" + path + "'").c_str());
    EXPECT_NEAR(std::atof(z["Estimates Time  "].c_str()), seconds, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Real, WavFacts,
    ::testing::Values(WavCase{"sox_u8.wav", "PCM/uncompressed"}, WavCase{"sox_s16.wav", "PCM/uncompressed"},
                      WavCase{"sox_s24.wav", "Undefined 65534"}, WavCase{"sox_f32.wav", "Undefined 3"},
                      WavCase{"sox_mulaw.wav", "ITU G.711 \xC2\xB5-law"}, WavCase{"sox_alaw.wav", "ITU G.711 a-law"},
                      WavCase{"sox_ima.wav", "IMA ADPCM"}, WavCase{"sox_msadpcm.wav", "Microsoft ADPCM"},
                      WavCase{"sox_gsm.wav", "GSM 6.10"}, WavCase{"sox_quad.wav", "Undefined 65534"},
                      WavCase{"ffmpeg_info.wav", "PCM/uncompressed"}, WavCase{"ffmpeg_bext.wav", "PCM/uncompressed"},
                      WavCase{"ffmpeg_s24_stereo.wav", "Undefined 65534"},
                      WavCase{"ffmpeg_odd_title.wav", "PCM/uncompressed"}, WavCase{"odd_list.wav", "PCM/uncompressed"},
                      WavCase{"odd_data_no_pad.wav", "PCM/uncompressed"},
                      WavCase{"freq_one_value.wav", "PCM/uncompressed"},
                      WavCase{"freq_two_counts.wav", "PCM/uncompressed"}),
    [](const auto& info) {
      std::string n = info.param.file;
      return n.substr(0, n.find('.'));
    });

// The byte-value table of 8-bit files against the samples sox decodes from
// them: every count, and the four values of the frequency line.
class WavByteCounts : public ::testing::TestWithParam<const char*> {};

TEST_P(WavByteCounts, AgreeWithTheSamplesSoxReads) {
  const std::string name = GetParam();
  // Headerless unsigned 8-bit output, so each byte read is one sample and can be counted directly.
  const std::string raw = command_output("sox '" ZINTH_FIXTURES "/wav/" + name + "' -t u8 -");
  ASSERT_FALSE(raw.empty());
  std::vector<unsigned> counts(256, 0);
  // The unsigned loop variable matters: with a signed char, values from 0x80 up would become
  // negative indexes.
  for (unsigned char c : raw) ++counts[c];
  std::string table;
  for (int b = 0; b < 256; ++b) {
    char item[16];
    // The buffer just fits the widest case: 2 hex digits, ": ", a 10-digit count, a space and the
    // terminating NUL make 16.
    std::snprintf(item, sizeof item, "%02X: %06u ", b, counts[b]);
    table += item;
    if (b % 8 == 7) table += "\n";
  }
  // All 256 values take part, so a byte value that never occurs makes the least count 0.
  const unsigned most = *std::max_element(counts.begin(), counts.end());
  const unsigned least = *std::min_element(counts.begin(), counts.end());
  // `below` becomes the largest count strictly between the extremes and `above` the smallest.
  // Counts of 0, 3, 5 and 9 give 5 and 3, and the line reads "Max frequency = 9, 5, min = 3, 0".
  // With no count in between, as when only 0 and 8 occur, the starting values 0 and 4294967295
  // remain and are expected in the output.
  unsigned below = 0, above = 4294967295u;
  for (unsigned c : counts)
    if (c > least && c < most) below = std::max(below, c), above = std::min(above, c);
  std::string ours, line;
  bool in_table = false;
  for (const std::string& l : lines_of(zinth("-wav -v9 wav/" + name))) {
    // The order of these three checks keeps the table's borders out of `ours`: the frequency line
    // ends the table before the append, and the heading starts it after the append.
    if (starts(l, "Max frequency = ")) line = l, in_table = false;
    if (in_table) ours += l + "\n";
    if (l == "Byte value frequency table ... all") in_table = true;
  }
  EXPECT_EQ(ours, table);
  EXPECT_EQ(line, "Max frequency = " + std::to_string(most) + ", " + std::to_string(below) +
                      ", min = " + std::to_string(above) + ", " + std::to_string(least));
}

INSTANTIATE_TEST_SUITE_P(Real, WavByteCounts,
                         ::testing::Values("freq_one_value.wav", "freq_two_counts.wav", "sox_u8.wav"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

// An odd chunk whose pad byte is missing puts the data header one byte early:
// soxi and ffprobe find no data chunk, and the check fails as they do.
TEST(WavPadFacts, AMissingPadByteBeforeTheDataIsRefusedAsTheReadersRefuseIt) {
  const std::string path = std::string(ZINTH_FIXTURES "/wav/odd_list_no_pad.wav");
  // A nonzero status would also come from a soxi that cannot be run; the padded file further down
  // must succeed with the same command, which rules that out.
  EXPECT_NE(std::system(("soxi '" + path + "' >/dev/null 2>&1").c_str()), 0);
  EXPECT_NE(std::system(("ffprobe -v quiet '" + path + "' >/dev/null 2>&1").c_str()), 0);
  const std::string out = zinth("-wav wav/odd_list_no_pad.wav");
  EXPECT_NE(out.find("Reverting to simple HEX output ..."), std::string::npos) << out;
  // The data line must be absent as well, so the fallback has to come before any data chunk is
  // reported.
  EXPECT_EQ(out.find("Followed by "), std::string::npos) << out;
  // With the pad byte in place all three read the same data.
  const std::string padded = std::string(ZINTH_FIXTURES "/wav/odd_list.wav");
  EXPECT_EQ(std::system(("soxi '" + padded + "' >/dev/null 2>&1").c_str()), 0);
  EXPECT_NE(zinth("-wav wav/odd_list.wav").find("Followed by 320 bytes of data."), std::string::npos);
}

}  // namespace
