// RIFF files past 4 GiB, written at test time with seeks over their data: an
// OpenDML AVI whose extension forms (RIFF AVIX) follow the ffmpeg-made first
// form and reach past 4 GiB, and a WAV file longer than its chunks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "run_zinth.h"
#include "sparse_file.h"

namespace {

using testing_support::command_output;
using testing_support::kGiB;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_sparse;

std::string le32(uint64_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  return s;
}

std::string chunk_header(const char* id, uint64_t size) { return std::string(id, 4) + le32(size); }

// What the walk prints from the line that follows the first form's index.
std::string after_first_form(const std::string& out) {
  const std::string mark = ":INDEX: Done len 128, count 8 of 8\r\n";
  const size_t at = out.find(mark);
  return at == std::string::npos ? out : out.substr(at + mark.size());
}

TEST(AviLarge, ExtensionFormsAreWalkedPastFourGiB) {
  const std::string first = read_file(ZINTH_FIXTURES "/avi/odml.avi");
  ASSERT_EQ(first.size(), 0x50F0u);  // the first form ends the file
  // RIFF AVIX at 0x50F0: a movie list of a video chunk of almost 4 GiB (a
  // hole) and an audio chunk behind it; a second RIFF AVIX past 4 GiB.
  const uint64_t video = 0xFFFFF000u;
  const uint64_t list1 = 4 + (8 + video) + (8 + 16);
  const uint64_t form1 = 4 + 8 + list1;
  const uint64_t audio_at = 0x50F0 + 32 + video;  // 0x1_0000_4110
  const uint64_t form2_at = audio_at + 8 + 16;
  const uint64_t list2 = 4 + 8 + 8;
  const uint64_t form2 = 4 + 8 + list2;
  TempDir dir;
  const std::string path = dir.file("long.avi");
  write_sparse(path, form2_at + 8 + form2,
               {{0, first},
                {0x50F0, chunk_header("RIFF", form1) + "AVIX" + chunk_header("LIST", list1) + "movi" +
                             chunk_header("00dc", video)},
                {audio_at, chunk_header("01wb", 16) + std::string(16, 'a')},
                {form2_at, chunk_header("RIFF", form2) + "AVIX" + chunk_header("LIST", list2) + "movi" +
                               chunk_header("00dc", 8) + std::string(8, 'v')}});
  const std::string out = command_output("'" ZINTH_BINARY "' -avi '" + path + "'");
  const std::string f1 = std::to_string(form1), l1 = std::to_string(list1);
  const std::string f2 = std::to_string(form2), l2 = std::to_string(list2);
  EXPECT_EQ(after_first_form(out),
            "0000:50F0 : RIFF " + f1 + "\r\n" +                   //
                "0000:50F0 : RIFF " + f1 + " AVIX\r\n" +          //
                "0000:50FC : LIST " + l1 + "\r\n" +               //
                "0000:50FC : LIST " + l1 + " movi\r\n" +          //
                "0000:5108 : 00dc 4294963200\r\n" +               //
                " movi: Number 00: Compressed video frame\r\n" +  //
                "0001:0000:4110 : 01wb 16\r\n" +                  //
                " movi: Number 01: Audio data\r\n" +              //
                "0001:0000:4128 : RIFF " + f2 + "\r\n" +          //
                "0001:0000:4128 : RIFF " + f2 + " AVIX\r\n" +     //
                "0001:0000:4134 : LIST " + l2 + "\r\n" +          //
                "0001:0000:4134 : LIST " + l2 + " movi\r\n" +     //
                "0001:0000:4140 : 00dc 8\r\n" +                   //
                " movi: Number 00: Compressed video frame\r\n" +  //
                "0001:0000:4150 : <BEYOND EOF> 0\r\n" +           //
                "Completed [" + path + "] = " + std::to_string(form2_at + 8 + form2) + " Bytes.\r\n");
}

// The data size field of a WAV file is 32 bits: a 5 GiB file made of a
// sox-made file and a hole says how much longer it is than its chunks.
TEST(WavLarge, AFileLongerThanItsChunksSaysBy64BitFigures) {
  const std::string wav = read_file(ZINTH_FIXTURES "/wav/sox_s16.wav");
  ASSERT_GT(wav.size(), 44u);
  TempDir dir;
  const std::string path = dir.file("long.wav");
  write_sparse(path, 5 * kGiB, {{0, wav}});
  const std::string riff = std::to_string(static_cast<uint8_t>(wav[4]) | static_cast<uint8_t>(wav[5]) << 8 |
                                          static_cast<uint8_t>(wav[6]) << 16);
  const std::string out = command_output("'" ZINTH_BINARY "' -wav '" + path + "' | head -n 4 | tail -n 1");
  EXPECT_EQ(out, "Got 'RIFF'/'WAVE' header, File length = " + riff + ", versus = 5368709112\r\n");
}

}  // namespace
