// The decoded RIFF records: every field under its own name from its own
// bytes, records cut by the end of the file (the AVI ones keep the bytes they
// have, the WAVE chunks read 0 from the first cut field on), the wave
// format's later fields bounded by the chunk's size, and the OpenDML index
// entries in both layouts.
#include "viewers/riff/riff_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v));
  put16(b, static_cast<uint16_t>(v >> 16));
}
void put_id(Bytes& b, const char* four) { b.insert(b.end(), four, four + 4); }
ByteView view(const Bytes& b) { return ByteView(b.data(), b.size()); }

template <typename F>
std::string within_run(F&& body) {
  std::string result;
  fuzz::run_with([&] { result = body(); });
  return result;
}

// A stream header whose every field holds a value of its own.
Bytes stream_header() {
  Bytes b;
  put_id(b, "strh");
  put32(b, 56);
  put_id(b, "vids");
  put_id(b, "DIB ");
  put32(b, 0x10001);                                // dwFlags
  put16(b, 3);                                      // wPriority
  put16(b, 9);                                      // wLanguage
  put32(b, 11);                                     // dwInitialFrames
  put32(b, 1);                                      // dwScale
  put32(b, 25);                                     // dwRate
  put32(b, 5);                                      // dwStart
  put32(b, 250);                                    // dwLength
  put32(b, 4096);                                   // dwSuggestedBufferSize
  put32(b, 10000);                                  // dwQuality
  put32(b, 192);                                    // dwSampleSize
  for (uint16_t v : {1, 2, 320, 240}) put16(b, v);  // rcFrame
  return b;
}

TEST(RiffRecords, StreamHeaderFieldsComeFromTheirOwnBytes) {
  const Bytes b = stream_header();
  ASSERT_EQ(b.size(), AVISTREAMHEADER::kSize);
  const AVISTREAMHEADER h = decode_stream_header(view(b), 0);
  EXPECT_EQ(
      within_run([&] { return std::string(fourcc_text(h.fcc)) + fourcc_text(h.fccType) + fourcc_text(h.fccHandler); }),
      "strhvidsDIB ");
  EXPECT_EQ(h.cb, 56u);
  EXPECT_EQ(h.dwFlags, 0x10001u);
  EXPECT_EQ(h.wPriority, 3);
  EXPECT_EQ(h.wLanguage, 9);
  EXPECT_EQ(h.dwInitialFrames, 11u);
  EXPECT_EQ(h.dwScale, 1u);
  EXPECT_EQ(h.dwRate, 25u);
  EXPECT_EQ(h.dwStart, 5u);
  EXPECT_EQ(h.dwLength, 250u);
  EXPECT_EQ(h.dwSuggestedBufferSize, 4096u);
  EXPECT_EQ(h.dwQuality, 10000u);
  EXPECT_EQ(h.dwSampleSize, 192u);
  EXPECT_EQ(h.rcFrame.left, 1);
  EXPECT_EQ(h.rcFrame.top, 2);
  EXPECT_EQ(h.rcFrame.right, 320);
  EXPECT_EQ(h.rcFrame.bottom, 240);
}

TEST(RiffRecords, MainHeaderFieldsInFileOrder) {
  Bytes b;
  put_id(b, "avih");
  put32(b, 56);
  for (uint32_t v = 1; v <= 14; ++v) put32(b, v * 0x01010101u);
  const AVIMAINHEADER h = decode_main_header(view(b), 0);
  const uint32_t got[] = {
      h.dwMicroSecPerFrame, h.dwMaxBytesPerSec, h.dwPaddingGranularity,  h.dwFlags,      h.dwTotalFrames,
      h.dwInitialFrames,    h.dwStreams,        h.dwSuggestedBufferSize, h.dwWidth,      h.dwHeight,
      h.dwReserved[0],      h.dwReserved[1],    h.dwReserved[2],         h.dwReserved[3]};
  for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(got[i], (i + 1) * 0x01010101u) << "field " << i;
}

// An AVI record cut by the end of the file keeps the bytes it has there and
// reads the rest as zero; a code that is not wholly inside is told as such.
TEST(RiffRecords, AviRecordsCutByTheEndKeepTheBytesTheyHave) {
  const Bytes whole = stream_header();
  struct Case {
    uint64_t keep;           // bytes of the header left in the file
    uint32_t dwRate;         // at 32
    uint32_t dwScale;        // at 28
    const char* fccHandler;  // at 12
  } cases[] = {
      {64, 25, 1, "DIB "}, {34, 25, 1, "DIB "},  // two of the rate's four bytes: both are its low bytes
      {33, 25, 1, "DIB "}, {32, 0, 1, "DIB "},  {15, 0, 0, "<BEYOND EOF>"}, {0, 0, 0, "<BEYOND EOF>"},
  };
  for (const Case& c : cases) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(c.keep));
    const AVISTREAMHEADER h = decode_stream_header(view(cut), 0);
    EXPECT_EQ(h.dwRate, c.dwRate) << c.keep;
    EXPECT_EQ(h.dwScale, c.dwScale) << c.keep;
    EXPECT_EQ(within_run([&] { return std::string(fourcc_text(h.fccHandler)); }), c.fccHandler) << c.keep;
  }
  // A value of more than one byte cut after its first two keeps both.
  Bytes chunk;
  put_id(chunk, "JUNK");
  put32(chunk, 0x00BBCCDD);
  chunk.resize(6);
  EXPECT_EQ(decode_chunk(view(chunk), 0).cb, 0xCCDDu);
  EXPECT_EQ(decode_chunk(view(chunk), 0).offset, 0u);
  // Far past the end: nothing is read, and the place is kept.
  const RIFFCHUNK far = decode_chunk(view(chunk), UINT64_MAX - 2);
  EXPECT_EQ(far.cb, 0u);
  EXPECT_FALSE(far.fcc.inside);
  EXPECT_EQ(far.offset, UINT64_MAX - 2);
}

// A sampler chunk of the WAVE viewer: a field cut by the end of the file and
// every field after it read as 0.
TEST(RiffRecords, WaveChunksCutByTheEndReadZeroFromTheCutOn) {
  Bytes b;
  put_id(b, "smpl");
  put32(b, 36);
  b.insert(b.end(), {0x03, 0x00, 0x00, 0x41});  // manufacturer, high byte first
  for (uint32_t v = 1; v <= 8; ++v) put32(b, v);
  struct Case {
    uint64_t keep;
    uint32_t dwProduct, dwSamplePeriod, cbSamplerData;
  } cases[] = {{44, 1, 2, 8}, {22, 1, 2, 0}, {19, 1, 0, 0}, {14, 0, 0, 0}};
  for (const Case& c : cases) {
    Bytes cut(b.begin(), b.begin() + static_cast<long>(c.keep));
    const WavSamplerChunk s = decode_sampler_chunk(view(cut), 0);
    EXPECT_EQ(s.ckID, 0x736D706Cu) << c.keep;
    EXPECT_EQ(s.dwManufacturer, 0x03000041u) << c.keep;
    EXPECT_EQ(s.dwProduct, c.dwProduct) << c.keep;
    EXPECT_EQ(s.dwSamplePeriod, c.dwSamplePeriod) << c.keep;
    EXPECT_EQ(s.cbSamplerData, c.cbSamplerData) << c.keep;
  }
}

// The wave format: cbSize and the extensible fields only where the format
// chunk's size covers them and the tag asks for them.
TEST(RiffRecords, WaveFormatFieldsAreBoundedByTheChunkAndTheTag) {
  struct Case {
    uint32_t ck_size;
    uint16_t tag;
    uint16_t cb_size;
    uint16_t want_cb_size;
    bool extensible;
  } cases[] = {
      {16, 1, 22, 0, false},  // a plain format: the next chunk's bytes are not its cbSize
      {18, 1, 0, 0, false},        {40, 0xFFFE, 22, 22, true},
      {39, 0xFFFE, 22, 22, false},  // the chunk is too short for the extensible fields
      {40, 0xFFFE, 21, 21, false}, {40, 3, 22, 22, false},
  };
  for (const Case& c : cases) {
    Bytes b;
    put_id(b, "fmt ");
    put32(b, c.ck_size);
    put16(b, c.tag);
    put16(b, 2);
    put32(b, 44100);
    put32(b, 176400);
    put16(b, 4);
    put16(b, 16);
    put16(b, c.cb_size);
    put16(b, 12);   // wValidBitsPerSample
    put32(b, 0x3);  // dwChannelMask
    for (uint8_t i = 0; i < 16; ++i) b.push_back(static_cast<uint8_t>(0xA0 + i));
    const WavFormatChunk f = decode_wav_format_chunk(view(b), 0);
    EXPECT_EQ(f.chunk.cb, c.ck_size);
    EXPECT_EQ(f.wfx.offset, 8u);
    EXPECT_EQ(f.wfx.wFormatTag, c.tag);
    EXPECT_EQ(f.wfx.nSamplesPerSec, 44100u);
    EXPECT_EQ(f.wfx.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(f.wfx.nBlockAlign, 4);
    EXPECT_EQ(f.wfx.wBitsPerSample, 16);
    EXPECT_EQ(f.wfx.cbSize, c.want_cb_size) << c.ck_size << " " << c.tag;
    EXPECT_EQ(f.wfx.extensible, c.extensible) << c.ck_size << " " << c.tag;
    EXPECT_EQ(f.wfx.wValidBitsPerSample, c.extensible ? 12 : 0);
    EXPECT_EQ(f.wfx.dwChannelMask, c.extensible ? 3u : 0u);
    EXPECT_EQ(f.wfx.SubFormat[15], c.extensible ? 0xAF : 0);
  }
}

// The structure a tag names, and the software name and date behind a PCM
// format of 16 bytes, which the format takes in only when a known chunk
// follows them.
TEST(RiffRecords, AudioFormatTakesTheTextsBehindAPcmFormat) {
  auto format = [](const char* after) {
    Bytes b;
    put16(b, 1);
    put16(b, 1);
    put32(b, 8000);
    put32(b, 8000);
    put16(b, 1);
    put16(b, 8);
    put_id(b, "ISFT");
    put32(b, 5);
    b.insert(b.end(), {'L', 'a', 'v', 'f', 0, 0});  // odd size: a pad byte
    put_id(b, "IDIT");
    put32(b, 4);
    b.insert(b.end(), {'1', '9', '9', 0});
    put_id(b, after);
    put32(b, 0);
    return b;
  };
  const Bytes known = format("JUNK");
  AviAudioFormat a;  // the look-up of the chunk after the texts takes a scratch text of the run
  within_run([&] {
    a = decode_audio_format(view(known), 0);
    return std::string();
  });
  EXPECT_STREQ(a.structure, "WAVE_FORMAT_PCM");
  EXPECT_TRUE(a.has_isft);
  EXPECT_EQ(a.isft.text, 24u);
  EXPECT_EQ(a.isft.length, 4u);
  EXPECT_TRUE(a.has_idit);
  EXPECT_EQ(a.idit.text, 38u);
  EXPECT_EQ(a.idit.length, 3u);
  EXPECT_EQ(a.consumed, 42u);
  const Bytes unknown = format("zzzz");
  AviAudioFormat u;
  within_run([&] {
    u = decode_audio_format(view(unknown), 0);
    return std::string();
  });
  EXPECT_TRUE(u.has_idit);
  EXPECT_EQ(u.consumed, 18u + 0x5349u);  // the WAVEFORMATEX whose cbSize the bytes "IS" give
}

// The OpenDML index: the entries of an index of indexes are 16 bytes, those
// of a standard index 8; each points at a chunk header, and the walk stops
// at the first entry that is not wholly in the file.
TEST(RiffRecords, MetaIndexEntriesInBothLayouts) {
  struct Case {
    uint16_t longs;
    uint8_t type;
    uint64_t stride;
  } cases[] = {{4, AVI_INDEX_OF_INDEXES, 16}, {2, AVI_INDEX_OF_CHUNKS, 8}, {2, AVI_INDEX_OF_INDEXES, 8}};
  for (const Case& c : cases) {
    Bytes b;
    put_id(b, "indx");
    put32(b, 0);
    put16(b, c.longs);
    b.push_back(0);
    b.push_back(c.type);
    put32(b, 2);
    put_id(b, "00dc");
    put32(b, 0x11223344);
    put32(b, 0x55667788);
    put32(b, 0);
    if (c.stride == 16) {
      put32(b, 64);  // qwOffset, low and high
      put32(b, 0);
      put32(b, 24);  // dwSize
      put32(b, 7);   // dwDuration
    } else {
      put32(b, 40);
      put32(b, 24);
    }
    while (b.size() < 64) b.push_back(0);
    b.resize(64);
    put_id(b, "ix00");
    put32(b, 99);
    const AVIMETAINDEX x = decode_meta_index(view(b), 0);
    EXPECT_EQ(x.wLongsPerEntry, c.longs);
    EXPECT_EQ(x.bIndexType, c.type);
    EXPECT_EQ(x.nEntriesInUse, 2u);
    EXPECT_EQ(x.qwBaseOffset, 0x5566778811223344u);
    EXPECT_EQ(x.entry_size(), c.stride);
    AVIMETAINDEX_ENTRY e;
    ASSERT_TRUE(decode_meta_index_entry(view(b), x, 0, &e)) << c.longs;
    EXPECT_EQ(e.offset, 32u);
    EXPECT_EQ(e.dwSize, 24u);
    EXPECT_EQ(e.dwDuration, c.stride == 16 ? 7u : 0u);
    EXPECT_EQ(e.target.offset, e.qwOffset);
    if (c.stride == 16) {
      EXPECT_EQ(e.target.cb, 99u);
    }
    EXPECT_FALSE(decode_meta_index_entry(view(b), x, 100, &e));
    EXPECT_FALSE(decode_meta_index_entry(view(b), x, UINT64_MAX / 4, &e));
  }
}

TEST(RiffRecords, OldIndexEntryAndListHeader) {
  Bytes b;
  put_id(b, "LIST");
  put32(b, 4);
  put_id(b, "movi");
  put_id(b, "01wb");
  put32(b, 0x10);
  put32(b, 4);
  put32(b, 1024);
  const RIFFLIST l = decode_list(view(b), 0);
  EXPECT_EQ(within_run([&] { return std::string(fourcc_text(l.fcc)) + fourcc_text(l.fccListType); }), "LISTmovi");
  EXPECT_EQ(l.cb, 4u);
  const AVIOLDINDEX_ENTRY e = decode_old_index_entry(view(b), 12);
  EXPECT_EQ(e.offset, 12u);
  EXPECT_EQ(within_run([&] { return std::string(fourcc_text(e.dwChunkId)); }), "01wb");
  EXPECT_EQ(e.dwFlags, 0x10u);
  EXPECT_EQ(e.dwOffset, 4u);
  EXPECT_EQ(e.dwSize, 1024u);
}

// The items of an INFO list come in file order past the pad byte of an odd
// size, and stop at the end of the list and at the end of the file.
TEST(RiffRecords, InfoItemsStopAtTheListAndTheFile) {
  Bytes b;
  put_id(b, "LIST");
  put32(b, 4 + 14 + 12);
  put_id(b, "INFO");
  put_id(b, "INAM");
  put32(b, 5);
  b.insert(b.end(), {'t', 'o', 'n', 'e', 0, 0});  // and the pad byte
  put_id(b, "ISFT");
  put32(b, 4);
  b.insert(b.end(), {'s', 'o', 'x', 0});
  put_id(b, "ICMT");  // behind the list
  put32(b, 0);
  struct Case {
    uint64_t keep;
    uint32_t list_size;
    std::string ids;
  } cases[] = {
      {b.size(), 30, "INAM@12:4 ISFT@26:3 "},
      {b.size(), 200, "INAM@12:4 ISFT@26:3 ICMT@38:0 "},  // a list that claims more than it has
      {30, 200, "INAM@12:4 "},                            // the second header is cut by the end of the file
      {23, 200, "INAM@12:0 "},                            // a text cut before its zero byte is no text
      {b.size(), 20, "INAM@12:4 "},
      {b.size(), 4, ""},
  };
  for (const Case& c : cases) {
    Bytes cut(b.begin(), b.begin() + static_cast<long>(c.keep));
    cut[4] = static_cast<uint8_t>(c.list_size);
    const RIFFLIST list = decode_list(view(cut), 0);
    std::string ids = within_run([&] {
      std::string seen;
      uint64_t pos = 0;
      RiffInfoText item;
      while (next_info_item(view(cut), list, &pos, &item))
        seen += std::string(fourcc_text(item.chunk.fcc)) + "@" + std::to_string(item.chunk.offset) + ":" +
                std::to_string(item.length) + " ";
      return seen;
    });
    EXPECT_EQ(ids, c.ids) << c.keep << " " << c.list_size;
  }
  Bytes fact;
  put_id(fact, "fact");
  put32(fact, 4);
  put32(fact, 160);
  EXPECT_EQ(decode_fact_chunk(view(fact), 0).dwSampleLength, 160u);
  fact.resize(11);
  EXPECT_EQ(decode_fact_chunk(view(fact), 0).dwSampleLength, 0u);
}

}  // namespace
