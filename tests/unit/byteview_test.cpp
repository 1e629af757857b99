/*
 * Checks bounds-checked access to a byte array, both through a view at given offsets and through a
 * reader that moves along it. Reads that do not fit give zero instead of touching memory outside.
 * The tests share one eight-byte array whose values count up from 1, so a wrong offset or byte
 * order shows in the result.
 */
#include "kit/byteview.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
const ByteView kView(kBytes, sizeof kBytes);

// In {1, UINT64_MAX} the sum wraps to 0, so comparing off + len with the size would accept it. An
// empty range fits at offset 8 but not at 9.
TEST(ByteView, HasChecksWithoutOverflow) {
  struct Case {
    uint64_t off, len;
    bool fits;
  } cases[] = {
      {0, 8, true},  {8, 0, true},           {7, 1, true},           {7, 2, false},
      {9, 0, false}, {1, UINT64_MAX, false}, {UINT64_MAX, 1, false}, {UINT64_MAX, UINT64_MAX, false},
  };
  for (const Case& c : cases) EXPECT_EQ(kView.has(c.off, c.len), c.fits) << c.off << "+" << c.len;
}

TEST(ByteView, EndianReadsAndOutOfRangeReadsGiveZero) {
  EXPECT_EQ(le16(kView, 0), 0x0201);
  EXPECT_EQ(le32(kView, 4), 0x08070605u);
  EXPECT_EQ(le64(kView, 0), 0x0807060504030201ull);
  EXPECT_EQ(be16(kView, 0), 0x0102);
  EXPECT_EQ(be32(kView, 0), 0x01020304u);
  // Offset 5 takes the last three bytes, 06 07 08; offset 6 would need a ninth.
  EXPECT_EQ(le24(kView, 5), 0x080706u);
  EXPECT_EQ(le24(kView, 6), 0u);
  EXPECT_EQ(le32(kView, 5), 0u);
  EXPECT_EQ(le16(kView, UINT64_MAX), 0);
  EXPECT_EQ(u8(kView, 8), 0);
  EXPECT_TRUE(kView.sub(6, 4).empty());
  EXPECT_EQ(kView.sub(6, 2).size, 2u);
}

TEST(ByteView, BytesEqualOnlyInsideTheView) {
  const uint8_t three[] = {6, 7, 8};
  EXPECT_TRUE(bytes_equal(kView, 5, three, 3));
  EXPECT_FALSE(bytes_equal(kView, 4, three, 3));
  EXPECT_FALSE(bytes_equal(kView, 6, three, 3));  // one byte past the end
  EXPECT_FALSE(bytes_equal(kView, UINT64_MAX, three, 3));
  EXPECT_TRUE(bytes_equal(kView, 8, three, 0));
}

TEST(ByteView, ReaderErrorIsSticky) {
  ByteReader r(kView);
  EXPECT_EQ(r.le32(), 0x04030201u);
  EXPECT_EQ(r.le64(), 0u);  // only four bytes are left
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.u8(), 0);  // the error sticks
  // The failed le64 consumed nothing, so the offset is still 4.
  EXPECT_EQ(r.offset(), 4u);
}

TEST(ByteView, TextLengthStopsAtTheViewEnd) {
  const uint8_t text[] = {'a', 'b', 0, 'c', 'd'};
  ByteView v(text, sizeof text);
  bool terminated = false;
  EXPECT_EQ(text_length(v, 0, 100, &terminated), 2u);
  EXPECT_TRUE(terminated);
  EXPECT_EQ(text_length(v, 3, 100, &terminated), 2u);
  EXPECT_FALSE(terminated);
  EXPECT_EQ(text_length(v, 9, 100, &terminated), 0u);
}

}  // namespace
