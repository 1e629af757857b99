// The AVI walk and the WAVE viewer on files built here, chunk by chunk: the
// size test of the top line, streams whose format is not printed, chunks of a
// stream list that the fixed layout does not place, walks that must end on
// millions of zero-size chunks, and the remainder after a WAVE file's data.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/input.h"
#include "app/viewers.h"
#include "frame_run.h"
#include "harness.h"

namespace {

// Builds RIFF images as byte strings, runs them through the program's dispatcher and looks for
// exact pieces of text in what it prints. The builders nest: little-endian fields go into chunks,
// chunks into lists, and the outermost builder closes the file with a size field that fits. The
// view helper runs one image under a viewer family and hands back the captured text for searching.
// The builders compute true sizes, so a test that needs a wrong one patches the finished string or
// writes the chunk header by hand.
std::string u32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}
// Takes the low two bytes of the four, which come first because u32 puts the least significant
// byte in front.
std::string u16(uint16_t v) { return u32(v).substr(0, 2); }

// The size field counts the data without the pad byte, as RIFF asks: 7 bytes of data give a size
// of 7 but take 8 + 7 + 1 = 16 bytes in the file. A walk that steps by the bare size would land
// one byte early on the next chunk.
std::string chunk(const std::string& id, const std::string& data) {
  std::string c = id + u32(static_cast<uint32_t>(data.size())) + data;
  if (data.size() & 1) c += '\0';
  return c;
}
// The size covers the four bytes of the list type as well as the body. No pad byte is added, so
// the body must have an even length; bodies joined from chunk() results do.
std::string list(const std::string& kind, const std::string& type, const std::string& body) {
  return kind + u32(static_cast<uint32_t>(body.size() + 4)) + type + body;
}

// Ten 32-bit fields and 16 reserved bytes make the 56 bytes of the main AVI header. The 200000
// microseconds per frame agree with the rate of 5 over a scale of 1 in strh, and 16 by 8 is the
// picture size that bitmap_format repeats.
std::string avih(uint32_t streams) {
  std::string h = u32(200000) + u32(0) + u32(0) + u32(0x10) + u32(1) + u32(0) + u32(streams) + u32(0) + u32(16) +
                  u32(8) + std::string(16, '\0');
  return chunk("avih", h);
}
// The type must be exactly four characters, or every later field shifts; with it the header comes
// to 56 bytes.
std::string strh(const std::string& type) {
  std::string h = type + "    " + u32(0) + u16(0) + u16(0) + u32(0) + u32(1) + u32(5) + u32(0) + u32(1) + u32(0) +
                  u32(0xFFFFFFFF) + u32(0) + std::string(8, '\0');
  return chunk("strh", h);
}
// A 40-byte bitmap header for 16 by 8 pixels of 24 bits: 16 * 8 * 3 = 384 bytes of picture.
std::string bitmap_format() {
  return chunk("strf", u32(40) + u32(16) + u32(8) + u16(1) + u16(24) + u32(0) + u32(384) + std::string(16, '\0'));
}

// A small AVI: a header list with the given stream lists, the chunks given
// to go between it and the movie list, a movie list, an index.
std::string avi(const std::string& streams, uint32_t count, const std::string& movie, const std::string& between = "") {
  const std::string hdrl = list("LIST", "hdrl", avih(count) + streams);
  const std::string movi = list("LIST", "movi", movie);
  const std::string idx = chunk("idx1", "00dc" + u32(0x10) + u32(4) + u32(0));
  const std::string body = "AVI " + hdrl + between + movi + idx;
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

std::string video_stream() { return list("LIST", "strl", strh("vids") + bitmap_format()); }

// What the dispatcher prints for the file with the switches of the family.
std::string view(const char* family, const std::string& file, int verbosity = 1) {
  return testing_support::printed([&] {
    gpWork->verbosity = verbosity;
    select_viewer(*viewer_family(family));
    fuzz::InputFile in(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    dispatch_file(in.view());
  });
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The image here is 260 bytes long, so the proper size is 252. A claim of 251 still passes, since
// the file holds all that it promises, while 253 asks for a byte that is not there.
TEST(AviWalk, TheRiffSizeCountsTheBytesAfterItsOwnField) {
  std::string file = avi(video_stream(), 1, chunk("00dc", std::string(4, 'x')));
  const uint32_t proper = static_cast<uint32_t>(file.size() - 8);
  struct Case {
    uint32_t size;
    const char* verdict;
  } cases[] = {{proper, "(ok)"}, {proper - 1, "(ok)"}, {proper + 1, "(Size error)"}};
  for (const Case& c : cases) {
    // Overwrites the size field in place, right after the four letters of RIFF; the rest of the
    // image stays the same for each case.
    std::memcpy(&file[4], u32(c.size).data(), 4);
    EXPECT_TRUE(has(view("avi", file), "RIFF Size = " + std::to_string(c.size) + ", Type = AVI  " + c.verdict + "\r\n"))
        << c.size;
    // At verbosity 9 the same line comes with its file offset in front.
    EXPECT_TRUE(has(view("avi", file, 9),
                    "0000:0000 : RIFF Size = " + std::to_string(c.size) + ", Type = AVI  " + c.verdict + "\r\n"))
        << c.size;
  }
}

// The 7-byte format is odd on purpose, so the walk must also step over its pad byte. The frame and
// index lines show that it found the movie list and the index after the second stream.
TEST(AviWalk, AStreamWithoutAPrintedFormatGoesOnAfterItsFormat) {
  for (const char* type : {"txts", "mids", "iavs"}) {
    const std::string text = list("LIST", "strl", strh(type) + chunk("strf", std::string(7, 't')));
    const std::string out = view("avi", avi(video_stream() + text, 2, chunk("00dc", "abcd")));
    EXPECT_FALSE(has(out, "ERROR")) << type << "\n" << out;
    EXPECT_TRUE(has(out, " movi: Number 00: Compressed video frame\r\n")) << type;
    EXPECT_TRUE(has(out, ":INDEX: Done len 16, count 1 of 1\r\n")) << type;
  }
}

TEST(AviWalk, ChunksOfAStreamListAfterItsFormatAreSteppedOver) {
  // The order a muxer writes: format, index space, name, video properties.
  const std::string strl =
      list("LIST", "strl",
           strh("vids") + bitmap_format() + chunk("JUNK", std::string(24, '\0')) +
               chunk("strn", std::string("late name\0", 10)) + chunk("vprp", std::string(68, 'p')));
  // A second, plain stream follows the crowded one, so a wrong step inside the first list would
  // upset the reading of what comes after it. The name's length of 10 counts its closing zero
  // byte.
  const std::string out = view("avi", avi(strl + video_stream(), 2, chunk("00dc", "abcd")));
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_TRUE(has(out, "Got NAME late name: len 10\r\n"));
  EXPECT_TRUE(has(out, " : vprp 68\r\n"));
  EXPECT_TRUE(has(out, "strl\r\n"));
  EXPECT_TRUE(has(out, " movi: Number 00: Compressed video frame\r\n"));
}

// Millions of zero-size chunks: the movie loop, the JUNK tail and the
// recognition pass each step at least 8 bytes, in time linear in the file.
TEST(AviWalk, ZeroSizeChunksEndAtTheEndOfTheFile) {
  constexpr size_t kChunks = 1000000;
  std::string zeros;
  zeros.reserve(8 * kChunks);
  // The explicit length keeps the four zero bytes of the size field; without it the string would
  // end after the letters.
  for (size_t i = 0; i < kChunks; ++i) zeros += std::string("00dc\0\0\0\0", 8);
  std::string junk;
  for (size_t i = 0; i < kChunks; ++i) junk += std::string("JUNK\0\0\0\0", 8);
  for (const std::string* tail : {&zeros, &junk}) {
    std::string file = avi(video_stream(), 1, *tail == zeros ? zeros : chunk("00dc", "ab"));
    // The JUNK chunks go behind the finished image, so the RIFF size does not count them; the
    // zero-size frames of the other case lie inside the movie list.
    if (tail == &junk) file += junk;
    const auto start = std::chrono::steady_clock::now();
    fuzz::run_with([&] {
      select_viewer(*viewer_family("avi"));
      fuzz::InputFile in(reinterpret_cast<const uint8_t*>(file.data()), file.size());
      dispatch_file(in.view());
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Each chunk must leave at least one line, which proves that none was skipped, and fewer than
    // two on average apart from 200 lines for the rest. The generous time limit is there to catch
    // a walk whose cost grows with the square of the chunk count.
    EXPECT_GE(fuzz::output_lines(), kChunks);
    EXPECT_LT(fuzz::output_lines(), 2 * kChunks + 200);
    EXPECT_LT(seconds, 10.0);
  }
}

// Index counts far beyond the file: the entries stop at its end.
TEST(AviWalk, IndexCountsBeyondTheFileStopAtItsEnd) {
  // A 24-byte index header claims 4294967295 entries of two 32-bit values each, but only 64 bytes
  // follow in the chunk, room for 8 entries.
  const std::string indx = chunk("indx", u16(2) + std::string(1, '\0') + std::string(1, '\1') + u32(0xFFFFFFFF) +
                                             "00dc" + std::string(12, '\0') + std::string(64, '\0'));
  const std::string strl = list("LIST", "strl", strh("vids") + bitmap_format() + indx);
  std::string file = avi(strl, 1, chunk("00dc", "abcd"));
  const size_t idx1 = file.rfind("idx1");
  // 0xFFFFFFF0 bytes make 268435455 entries of 16 bytes. One is really there, which leaves the
  // 268435454 that the message reports.
  std::memcpy(&file[idx1 + 4], u32(0xFFFFFFF0).data(), 4);
  const std::string out = view("avi", file);
  size_t entries = 0;
  for (size_t at = out.find(": off "); at != std::string::npos; at = out.find(": off ", at + 1)) ++entries;
  // More than 8 entries means that the listing runs on past the chunk itself. The file of 356
  // bytes could hold at most 356 / 8 = 44 of them.
  EXPECT_GT(entries, 8u);
  EXPECT_LE(entries, file.size() / 8);
  EXPECT_TRUE(has(out, "nEntriesInUse                 : 4294967295\r\n")) << out;
  EXPECT_TRUE(has(out, "Index reaches BEYOND end of file! remaining 268435454\r\n")) << out;
}

// A chunk of odd size is followed by a pad byte, in both passes: between the
// header list and the movie list, and at the very end of the file, where the
// pad byte may be missing.
TEST(AviWalk, APadByteFollowsAChunkOfOddSize) {
  const std::string odd_info = list("LIST", "INFO", "INAM" + u32(3) + std::string("ab\0", 3)) + '\0';
  const std::string odd_junk = chunk("JUNK", std::string(5, '\0'));
  for (const std::string& between : {odd_info, odd_junk, odd_junk + odd_info}) {
    const std::string out = view("avi", avi(video_stream(), 1, chunk("00dc", "abcd"), between));
    EXPECT_FALSE(has(out, "NOT AVI")) << out;
    EXPECT_FALSE(has(out, "ERROR")) << out;
    EXPECT_TRUE(has(out, " movi: Number 00: Compressed video frame\r\n")) << out;
    EXPECT_TRUE(has(out, ":INDEX: Done len 16, count 1 of 1\r\n")) << out;
  }
  // An odd list that ends the file without its pad byte: the walk ends at
  // the end of the file, not one byte past it.
  std::string file = avi(video_stream(), 1, chunk("00dc", "abcd")) + odd_info.substr(0, odd_info.size() - 1);
  std::memcpy(&file[4], u32(static_cast<uint32_t>(file.size() - 8)).data(), 4);
  const std::string out = view("avi", file);
  EXPECT_TRUE(has(out, " : LIST 15 INFO\r\n")) << out;
  char end_line[64];
  std::snprintf(end_line, sizeof end_line, "0000:%04X : <BEYOND EOF> 0\r\n", static_cast<unsigned>(file.size()));
  EXPECT_TRUE(has(out, end_line)) << out;
}

TEST(AviWalk, AWaveFileIsNoAvi) {
  // The size of 36 is right: 4 for the form type, 24 for the format chunk and 8 for the empty data
  // chunk. The refusal therefore comes from the contents, not from the size.
  const std::string wav = "RIFF" + u32(36) + "WAVE" + chunk("fmt ", std::string(16, '\1')) + chunk("data", "");
  const std::string out = view("avi", wav);
  EXPECT_TRUE(has(out, "NOT AVI: got RIFF NO hdr1 (AVIMAINHEADER) chunk! NO 'movi' chunk! \r\n")) << out;
  // ... and falls through to the hex dump.
  EXPECT_TRUE(has(out, "52 49 46 46")) << out;
}

// ---------------------------------------------------------------------------
// WAVE

std::string pcm_format(uint32_t length, uint32_t per_second = 16000) {
  // The fields take 16 bytes; a longer length adds zeros and a shorter one cuts fields off. With
  // 10, only half of the bytes-per-second field is left.
  std::string f = u16(1) + u16(1) + u32(8000) + u32(per_second) + u16(2) + u16(16);
  f.resize(length, '\0');
  return chunk("fmt ", f);
}
std::string wave(const std::string& chunks) {
  return "RIFF" + u32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

TEST(WavView, TheRemainderIsMeasuredFromTheDataChunk) {
  const std::string samples(100, 'S');
  struct Case {
    std::string file;
    const char* remainder;  // null: no remainder line
  } cases[] = {
      // A 40-byte format and a fact chunk before the data: nothing follows it.
      {wave(pcm_format(40) + chunk("fact", u32(50)) + chunk("data", samples)), nullptr},
      {wave(pcm_format(16) + chunk("LIST", "INFOISFT" + u32(2) + std::string("z\0", 2)) + chunk("data", samples)),
       nullptr},
      // A trailer after the data: exactly its bytes.
      {wave(pcm_format(18) + chunk("data", samples) + chunk("LIST", "INFO")),
       "Hex of remainder of file 12 bytes ... \r\n"},
  };
  for (const Case& c : cases) {
    // Verbosity 2 is needed for the hex of the remainder; at 1 the data line carries a hint to
    // raise it instead.
    const std::string out = view("wav", c.file, 2);
    EXPECT_TRUE(has(out, "Followed by 100 bytes of data. \r\n")) << out;
    EXPECT_FALSE(has(out, "GREATER")) << out;
    if (c.remainder)
      EXPECT_TRUE(has(out, c.remainder)) << out;
    else
      EXPECT_FALSE(has(out, "Hex of remainder")) << out;
  }
  // Data longer than the file: cut to what is there after the data header.
  const std::string cut = wave(pcm_format(40) + chunk("fact", u32(50)) + "data" + u32(1000) + samples);
  // The data header is written by hand because chunk() would store the true 100.
  EXPECT_TRUE(has(view("wav", cut, 2), "Indicated length of data 1000 GREATER than remainder 100 bytes!\r\n"));
}

// The tails are a header cut after 2 bytes, one cut after 7 of its 8, and a whole one whose size
// 0x7FFFFFF0 leads far beyond the file. In each the search for the data chunk must give up and
// leave the file to the hex dump.
TEST(WavView, AChunkHeaderPastTheEndEndsTheCheck) {
  for (const std::string& tail :
       {std::string("fa"), std::string("fact\x10\0\0", 7), std::string("fact\xF0\xFF\xFF\x7F", 8)}) {
    const std::string out = view("wav", wave(pcm_format(16) + chunk("fact", "abcd") + tail));
    EXPECT_TRUE(has(out, "Failed on data block - no chunk header fits at ")) << out;
    EXPECT_TRUE(has(out, "Reverting to simple HEX output ...\r\n")) << out;
  }
}

TEST(WavView, FrequencyTableOfEveryByteValueOnce) {
  std::string samples;
  // Half of these bytes are negative where char is signed, so the expected range of 0 to 255 also
  // shows that the viewer counts them as unsigned.
  for (int b = 0; b < 256; ++b) samples += static_cast<char>(b);
  const std::string out = view("wav", wave(pcm_format(16) + chunk("data", samples)), 9);
  EXPECT_TRUE(has(out, "Data has range 0 (0) to ff (255) ...\r\n")) << out;
  EXPECT_TRUE(has(out, "Byte value frequency table ... all\r\n"));
  EXPECT_TRUE(has(out, "F8: 000001 F9: 000001 FA: 000001 FB: 000001 FC: 000001 FD: 000001 FE: 000001 FF: 000001 \r\n"));
  EXPECT_TRUE(has(out, "Max frequency = 1, 0, min = 4294967295, 1\r\n")) << out;
}

// The second and third values of the frequency line come from the counts
// that lie strictly between the smallest and the largest.
TEST(WavView, FrequencyLineMiddleValuesLieStrictlyBetween) {
  std::string low_and_high;
  for (int b = 0; b < 256; ++b) low_and_high += std::string(b < 128 ? 5 : 2, static_cast<char>(b));
  std::string every_once;
  for (int b = 0; b < 256; ++b) every_once += static_cast<char>(b);
  const struct Case {
    std::string samples;
    const char* line;
  } cases[] = {
      {std::string(5, '\x07'), "Max frequency = 5, 0, min = 4294967295, 0\r\n"},
      {low_and_high, "Max frequency = 5, 0, min = 4294967295, 2\r\n"},
      {std::string("\0\0\0\0\1\1\1\2\2\3\3\3", 12), "Max frequency = 4, 3, min = 2, 0\r\n"},
      {every_once + std::string("\0\0\1", 3), "Max frequency = 3, 2, min = 2, 1\r\n"},
  };
  for (const Case& c : cases) {
    const std::string out = view("wav", wave(pcm_format(16) + chunk("data", c.samples)), 8);
    EXPECT_TRUE(has(out, c.line)) << out;
  }
}

// A chunk of odd size before the data is followed by a pad byte; the file
// may end right after odd data without one.
TEST(WavView, APadByteFollowsAChunkOfOddSize) {
  const std::string odd = chunk("bext", std::string(9, 'b'));  // and its pad byte
  const struct Case {
    std::string file;
    const char* line;
  } cases[] = {
      {wave(pcm_format(16) + odd + chunk("data", "abcd")), "Got 'chunk', of length 17 ...\r\n"},
      {wave(pcm_format(16) + odd + odd + chunk("data", "abcd")), "Got 'data' block, of length 4 ...\r\n"},
      {wave(pcm_format(17) + chunk("data", "abcd")), "Additional fmt  : 1.\r\n"},
      {wave(pcm_format(16) + "data" + u32(5) + "abcde"), "Followed by 5 bytes of data. \r\n"},
  };
  for (const Case& c : cases) {
    const std::string out = view("wav", c.file, 2);
    EXPECT_TRUE(has(out, c.line)) << out;
    EXPECT_TRUE(has(out, "Estimates Time  : ")) << out;
    EXPECT_FALSE(has(out, "Failed")) << out;
    EXPECT_FALSE(has(out, "Hex of remainder")) << out;
  }
  // Without its pad byte the chunk after it is one byte early: no chunk.
  const std::string early = wave(pcm_format(16) + odd.substr(0, odd.size() - 1) + chunk("data", "abcd"));
  EXPECT_TRUE(has(view("wav", early), "Reverting to simple HEX output ...\r\n"));
  // An odd chunk that ends the file: the walk ends at the end of the file.
  const std::string last = wave(pcm_format(16) + odd.substr(0, odd.size() - 1));
  EXPECT_TRUE(has(view("wav", last), "no chunk header fits at " + std::to_string(last.size()) + ", the file ends at " +
                                         std::to_string(last.size()) + "!\r\n"));
}

TEST(WavView, AnUnknownChunkWithATextIdIsSteppedOver) {
  const std::string file = wave(pcm_format(16) + chunk("bext", std::string(10, 'b')) + chunk("data", "abcd"));
  const std::string out = view("wav", file);
  // This length includes the 8-byte chunk header, 8 + 10 = 18, while the one printed for the data
  // block below does not.
  EXPECT_TRUE(has(out, "Got 'chunk', of length 18 ...\r\n")) << out;
  EXPECT_TRUE(has(out, "Got 'data' block, of length 4 ...\r\n")) << out;
  EXPECT_TRUE(has(out, "Followed by 4 bytes of data. (add -v2+ to view)\r\n")) << out;
}

TEST(WavView, SilentAtVerbosityZero) {
  EXPECT_EQ(view("wav", wave(pcm_format(16) + chunk("data", "abcd")), 0).find("Got"), std::string::npos);
  // The 10-byte format is too short to be accepted, yet at verbosity 0 the failure stays unprinted
  // and only its effect, the hex dump, is seen.
  const std::string bad = view("wav", wave(pcm_format(10) + chunk("data", "abcd")), 0);
  EXPECT_FALSE(has(bad, "Failed"));
  EXPECT_TRUE(has(bad, "52 49 46 46"));  // the hex dump takes it
}

}  // namespace
