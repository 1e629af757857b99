// The constant tables of the RIFF viewers and their look-ups: the flag-set
// and exact-value formatters, the FOURCC catalogue with its prefix and range
// keys, stream data ids, chunk id texts and the plausibility test.
#include "viewers/riff/riff_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "harness.h"
#include "viewers/riff/fourcc_catalogue.h"
#include "viewers/riff/riff_chunk.h"
#include "viewers/riff/wav_names.h"

namespace {

// Runs body() inside a fresh run of the fuzz frame (the scratch texts live in
// the work record) and returns what it gives.
template <typename F>
std::string within_run(F&& body) {
  // Declared outside the lambda so that the text outlives the run. Each body must give a
  // std::string made from the looked-up characters while the run is still on, not a pointer into
  // its scratch texts.
  std::string result;
  fuzz::run_with([&] { result = body(); });
  return result;
}

// Known flags come out in the order of the table's rows, and bits that no row covers are gathered
// into one closing remark. 0x30910 is 0x20000 + 0x10000 + 0x100 + 0x10, all named, plus 0x800,
// which goes into the brackets. The binary figure has a leading 0 unless bit 31 is set, and the
// remark says "bit" for a single unknown bit and "bits" for several.
TEST(RiffFlags, SetFormInTableOrderWithTheUnknownBits) {
  struct Case {
    uint32_t value;
    NameTable table;
    const char* text;
  } cases[] = {
      {0, kAvihFlagNames, "<none>"},
      {0x110, kAvihFlagNames, "HASINDEX | ISINTERLEAVED"},
      {0x30, kAvihFlagNames, "HASINDEX | MUSTUSEINDEX"},  // table order, not bit order
      {0x11, kAvihFlagNames, "HASINDEX (+Unknown bit 01 [0X1]!)"},
      {0x3, kAvihFlagNames, "Unknown flag bits 011 [0X3]!"},
      {0x40, kAvihFlagNames, "Unknown flag bit 01000000 [0X40]!"},
      {0x80000000u, kAvihFlagNames, "Unknown flag bit 10000000000000000000000000000000 [0X80000000]!"},
      {0x30910, kAvihFlagNames,
       "COPYRIGHTED | HASINDEX | ISINTERLEAVED | WASCAPTUREFILE (+Unknown bit 0100000000000 [0X800]!)"},
      {0x10001, kStrhFlagNames, "AVISF_DISABLED | AVISF_VIDEO_PALCHANGES"},
      {0x111, kIdx1FlagNames, "KEYFRAME | LIST | NOTIME"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(within_run([&] { return std::string(flag_names(c.value, c.table)); }), c.text) << c.value;
}

TEST(RiffNames, WaveFormatsByExactValue) {
  EXPECT_EQ(kWaveFormatNames.count, 134u);
  // The set drops duplicates, so a size equal to the row count proves that no tag is listed twice.
  std::set<uint32_t> tags;
  for (const NameRow& r : kWaveFormatNames) tags.insert(r.value);
  EXPECT_EQ(tags.size(), 134u) << "every tag has one row";
  EXPECT_EQ(within_run([] { return std::string(value_name(0x55, kWaveFormatNames)); }), "ISO/MPEG Layer3 Format Tag");
  EXPECT_EQ(within_run([] { return std::string(value_name(1, kWaveFormatNames)); }), "Microsoft Corporation PCM");
  // A tag without a row gives its number in both bases: 0x1234 is 4660.
  EXPECT_EQ(within_run([] { return std::string(value_name(0x1234, kWaveFormatNames)); }), "No desc for 4660 (0x1234)!");
}

TEST(FourccCatalogue, KeysInTheirFixedOrder) {
  ASSERT_EQ(kFourccCatalogue.count, 332u);
  // Row values count from 1 without gaps, which leaves 0 free to mean "not found" and makes
  // rows[value - 1] the matching row. A row inserted in the middle shifts every later value.
  uint32_t n = 0;
  for (const NameRow& r : kFourccCatalogue) EXPECT_EQ(r.value, ++n) << r.text;
  EXPECT_STREQ(kFourccCatalogue.rows[0].text, "3IV1");
  EXPECT_STREQ(kFourccCatalogue.rows[331].text, "ZYYY");
}

// Matching minds the case of letters. A prefix key such as RLE takes any of the fourth characters
// tried here, or none, while a range key needs a fourth character within its range: H260 and H269
// match, H26A and the bare H26 do not.
TEST(FourccCatalogue, ExactPrefixAndRangeForms) {
  struct Case {
    const char* id;
    bool found;
  } cases[] = {
      {"MJPG", true}, {"mjpg", false}, {"DIVX", true},  {"RLE ", true},  {"RLE", true},  {"RLE4", true},
      {"H263", true}, {"H260", true},  {"H269", true},  {"H26A", false}, {"H26", false}, {"IV31", true},
      {"NVS5", true}, {"NVS6", false}, {"Y8  ", true},  {"Y8", true},    {"Y", false},   {"raw ", true},
      {"XWV9", true}, {"", false},     {"MTX0", false}, {"MTX1", true},  {"ZyGo", true},
  };
  for (const Case& c : cases) EXPECT_EQ(fourcc_in_catalogue(c.id) != 0, c.found) << c.id;
  // "RLE4" matches the earlier prefix row RLE first.
  EXPECT_STREQ(kFourccCatalogue.rows[fourcc_in_catalogue("RLE4") - 1].text, "RLE");
}

// Near misses are built from every key: its first three characters alone, those with each digit, a
// letter in both cases or a space behind them, and the whole key with a space added. Row numbers
// are compared, not just hits, so the fast look-up must also choose the same row where several
// keys match.
TEST(FourccCatalogue, TheFastLookUpGivesTheRowOfTheTableWalk) {
  std::set<std::string> ids;
  for (const NameRow& r : kFourccCatalogue) {
    std::string k = r.text;
    ids.insert(k);
    ids.insert(k.substr(0, 3));
    for (char c : std::string("0123456789Aa ")) ids.insert(k.substr(0, 3) + c);
    ids.insert(k + " ");
  }
  for (const std::string& id : ids)
    EXPECT_EQ(fourcc_in_catalogue(id.c_str()), fourcc_in_catalogue_by_rows(id.c_str())) << id;
}

TEST(RiffChunks, IdTextsStopAtTheFirstByteThatIsNotPrintable) {
  const uint8_t bytes[] = {'0', '0', 'd', 0x00, 'R', 'I', 'F', 'F', 'x', 'y'};
  const RiffBytes rb{ByteView(bytes, sizeof bytes)};
  EXPECT_EQ(within_run([&] { return std::string(fourcc_text(rb, 0)); }), "00d");
  EXPECT_EQ(within_run([&] { return std::string(fourcc_text(rb, 4)); }), "RIFF");
  // Four bytes from 7 would need 11, and the array has 10.
  EXPECT_EQ(within_run([&] { return std::string(fourcc_text(rb, 7)); }), "<BEYOND EOF>");
  // Adding 4 to this offset wraps round to 1, so a bounds test made by plain addition would
  // wrongly accept it.
  EXPECT_EQ(within_run([&] { return std::string(fourcc_text(rb, UINT64_MAX - 2)); }), "<BEYOND EOF>");
  // A size field cut by the end of the file keeps its bytes inside it.
  EXPECT_EQ(rb.size_at(4), 0x7978u);
  // The size field lies 4 bytes behind the id, here at 10, where no byte is left; for the chunk at
  // 4 it starts at 8 and still finds 'x' and 'y', low byte first.
  EXPECT_EQ(rb.size_at(6), 0u);
}

// An id needs two decimal digits and then a known pair of letters. The OpenDML index id "ix00" has
// them the other way round and is not stream data.
TEST(RiffChunks, StreamDataIds) {
  struct Case {
    const char* id;
    const char* name;
  } cases[] = {
      {"01wb", "Number 01: Audio data"},
      {"00dc", "Number 00: Compressed video frame"},
      {"12db", "Number 12: Uncompressed video frame"},
      {"99pc", "Number 99: Palette change"},
      {"00xx", "<NOT 'inx1' 4 chars>"},
      {"0Adc", "<NOT 'inx1' 4 chars>"},
      {"00d", "<NOT 'inx1' 4 chars>"},
      {"ix00", "<NOT 'inx1' 4 chars>"},
  };
  for (const Case& c : cases) EXPECT_EQ(within_run([&] { return std::string(stream_data_name(c.id)); }), c.name);
}

TEST(RiffChunks, PlausibleHeadersAreWholeAndNamed) {
  // The lengths are given because the texts hold NULs. Headers start at 0, 8, 16 and 24, and the
  // last id at 32 has no size field, as the file ends at 36.
  const std::string file = std::string("LIST\4\0\0\0", 8) + "MJPG" + std::string(4, '\0') + "RLE " +
                           std::string(4, '\0') + "abcd" + std::string(4, '\0') + "00wb";
  const RiffBytes rb{ByteView(reinterpret_cast<const uint8_t*>(file.data()), file.size())};
  // The checks run inside the frame because the look-up may take a scratch text; the empty string
  // returned only satisfies within_run.
  within_run([&] {
    EXPECT_TRUE(is_plausible_chunk(rb, 0));    // a known id
    EXPECT_TRUE(is_plausible_chunk(rb, 8));    // a catalogue key
    EXPECT_TRUE(is_plausible_chunk(rb, 16));   // a prefix key
    EXPECT_FALSE(is_plausible_chunk(rb, 24));  // none of them
    EXPECT_FALSE(is_plausible_chunk(rb, 32));  // a stream data id, but its header is cut
    EXPECT_FALSE(is_plausible_chunk(rb, 2));
    return std::string();
  });
}

TEST(RiffChunks, PrintablePrefixIsBoundedByTheLengthTheFileAndTheScratchText) {
  const std::string file = std::string("Video\0rest", 10) + std::string(400, 'x');
  const RiffBytes rb{ByteView(reinterpret_cast<const uint8_t*>(file.data()), file.size())};
  EXPECT_EQ(within_run([&] { return std::string(printable_prefix(rb, 0, 6)); }), "Video");
  EXPECT_EQ(within_run([&] { return std::string(printable_prefix(rb, 0, 3)); }), "Vid");
  EXPECT_EQ(within_run([&] { return std::string(printable_prefix(rb, 0, 0)); }), "");
  // 400 printable bytes follow offset 10, so neither the file nor the length stops the text at
  // 271; the scratch text's own limit does.
  EXPECT_EQ(within_run([&] { return std::string(printable_prefix(rb, 10, UINT32_MAX)); }).size(), 271u);
  EXPECT_EQ(within_run([&] { return std::string(printable_prefix(rb, file.size() - 2, 100)); }), "xx");
  EXPECT_EQ(within_run([&] { return std::string(printable_prefix(rb, file.size() + 5, 100)); }), "");
}

TEST(RiffChunks, OffsetTextsPastFourGigabytesKeepTheirHighDigits) {
  EXPECT_EQ(within_run([] { return std::string(riff_offset_text(12)); }), "0000:000C ");
  // A third group of four digits appears in front once the offset no longer fits 32 bits.
  EXPECT_EQ(within_run([] { return std::string(riff_offset_text(0x123456789ull)); }), "0001:2345:6789 ");
}

TEST(WavNames, TablesAndFallbacks) {
  EXPECT_EQ(kMidiManufacturerNames.count, 55u);
  EXPECT_STREQ(midi_manufacturer_name(84), midi_manufacturer_name(80));
  EXPECT_STREQ(midi_manufacturer_name(0), "Unknown");
  EXPECT_STREQ(midi_manufacturer_name(65), "Roland");
  // Fallback texts are formatted into the run's scratch text, so they need within_run; the listed
  // names above are read without a run.
  EXPECT_EQ(within_run([] { return std::string(midi_manufacturer_name(15)); }), "Unlisted value 15 (0XF)");
  EXPECT_STREQ(wav_compression_name(7), "ITU G.711 \xC2\xB5-law");
  EXPECT_EQ(within_run([] { return std::string(wav_compression_name(3)); }), "Undefined 3");
  EXPECT_EQ(within_run([] { return std::string(wav_channel_name(6)); }), "Unknown 6");
  const uint8_t ids[] = {'f', 'm', 't', 'X', 0, 0, 0, 0, 'c', 'u', 'e', ' ', 0, 0, 0, 0, 'L', 'I', 'S', 'T'};
  const ByteView v(ids, sizeof ids);
  EXPECT_EQ(wav_chunk_kind(v, 0), kWavFormat);  // the fourth letter is not tested
  EXPECT_EQ(wav_chunk_kind(v, 8), kWavCue);
  EXPECT_EQ(wav_chunk_kind(v, 16), kWavOther);  // only the lower-case id is a kind
  // Only two bytes are left at 18, too few for an id.
  EXPECT_EQ(wav_chunk_kind(v, 18), kWavOther);  // cut by the end of the file
  // The id at 16 is whole, but an 8-byte header would end at 24 and the view ends at 20.
  EXPECT_FALSE(wav_chunk_has_text_id(v, 16));   // its header does not fit
  EXPECT_TRUE(wav_chunk_has_text_id(v, 8));
}

}  // namespace
