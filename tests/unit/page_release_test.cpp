// The skips that run eight bytes at a time must stop exactly where a byte by
// byte walk stops, wherever the stop lies in a word; and a scan in pieces
// sees every byte once, in order.
#include "kit/page_release.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ByteView view_of(const std::string& s) { return ByteView(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

TEST(PageRelease, BlankSkipStopsAtTheFirstByteAbove0x20) {
  const struct {
    std::string bytes;
    uint64_t from, stop;
  } cases[] = {
      {"", 0, 0},
      {"   ", 0, 3},                                       // blanks to the end
      {std::string(19, '\0') + "!", 0, 19},                // 0x21 right after a run of words
      {std::string(13, ' ') + "\x80", 0, 13},              // a byte with the high bit
      {std::string(9, '\x20') + "\x1f\x20" + "P", 0, 11},  // 0x1F and 0x20 are blanks
      {std::string(30, '\n') + "\xff", 5, 30},             // a start inside a word
      {"P6", 0, 0},
      {"  x", 7, 7},  // a start past the end stays there
  };
  for (const auto& c : cases) EXPECT_EQ(skip_blank_bytes(view_of(c.bytes), c.from), c.stop) << c.bytes.size();
}

TEST(PageRelease, ZeroWordSkipKeepsTheWordsOfItsStart) {
  const struct {
    std::string bytes;
    uint64_t from, stop;
  } cases[] = {
      {std::string(16, '\0') + "\x05", 0, 16},                      // a last byte that is no whole word
      {std::string(17, '\0') + std::string("\x05\x00", 2), 0, 16},  // the word 00 05 at 16 is not zero
      {std::string(17, '\0') + std::string("\x05\x00", 2), 1, 17},  // from an odd start the word at 17 is 05 00
      {std::string(10, '\0'), 0, 10},
      {std::string(11, '\0'), 0, 10},  // one byte left over
      {std::string(11, '\0'), 3, 11},
      {std::string("\x01\x00", 2), 0, 0},
      {"ab", 5, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(skip_zero_words(view_of(c.bytes), c.from), c.stop) << c.bytes.size() << " from " << c.from;
}

TEST(PageRelease, ScanInPiecesSeesEveryByteOnceInOrder) {
  // A view larger than one piece (never touched: the scan only counts).
  const uint64_t size = 2 * kReleasePiece + 5;
  ByteView view(reinterpret_cast<const uint8_t*>(16), size);
  std::vector<std::pair<uint64_t, uint64_t>> pieces;
  uint64_t stop = scan_releasing(view, 7, [&](uint64_t from, uint64_t to) {
    pieces.emplace_back(from, to);
    return to;
  });
  EXPECT_EQ(stop, size);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], std::make_pair(uint64_t{7}, kReleasePiece));
  EXPECT_EQ(pieces[1], std::make_pair(kReleasePiece, 2 * kReleasePiece));
  EXPECT_EQ(pieces[2], std::make_pair(2 * kReleasePiece, size));
  // A scan that stops in the second piece looks no further.
  pieces.clear();
  stop = scan_releasing(view, 0, [&](uint64_t from, uint64_t to) {
    pieces.emplace_back(from, to);
    return from == 0 ? to : from + 3;
  });
  EXPECT_EQ(stop, kReleasePiece + 3);
  EXPECT_EQ(pieces.size(), 2u);
}

}  // namespace
