// The viewer kit: name tables, the flag walker, labelled lines, versioned
// record tails and the registration rows that the dispatcher, the fuzz frame
// and the sweep are built from.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "app/viewers.h"
#include "frame_run.h"
#include "harness.h"
#include "kit/fields.h"
#include "kit/names.h"
#include "kit/record.h"

namespace {

using testing_support::printed;

constexpr NameRow kColours[] = {{1, "red"}, {2, "green"}, {1, "crimson"}, {0, "none"}};
constexpr NameRow kBits[] = {{0x01, "ONE"}, {0x06, "TWO_AND_FOUR"}, {0x04, "FOUR"}, {0, "ZERO"}};

TEST(Names, FirstRowWinsAndTheFallbackIsTheCallers) {
  EXPECT_STREQ(name_of(kColours, 1, "?"), "red");
  EXPECT_STREQ(name_of(kColours, 0, "?"), "none");
  EXPECT_STREQ(name_of(kColours, 7, "unknown"), "unknown");
  EXPECT_EQ(name_of(NameTable(), 1, nullptr), nullptr);
  constexpr const char* kList[] = {"a", "b"};
  EXPECT_STREQ(name_at(kList, 1, "x"), "b");
  EXPECT_STREQ(name_at(kList, 2, "x"), "x");
  EXPECT_STREQ(name_at(kList, UINT64_MAX, "x"), "x");
}

TEST(Names, FlagsPrintInTableOrderAndTheRestComesBack) {
  struct Case {
    uint32_t bits;
    const char* text;
    uint32_t rest;
  } cases[] = {
      {0x00, "", 0x00},  // a zero row never prints
      {0x01, "[ONE]", 0x00},
      {0x04, "[FOUR]", 0x00},  // a two-bit row needs both bits
      {0x07, "[ONE][TWO_AND_FOUR][FOUR]", 0x00},
      {0x19, "[ONE]", 0x18},
  };
  for (const Case& c : cases) {
    uint32_t rest = 0xDEAD;
    EXPECT_EQ(printed([&] { rest = print_flags(kBits, c.bits, "[%s]"); }), c.text) << c.bits;
    EXPECT_EQ(rest, c.rest) << c.bits;
  }
}

TEST(Names, TheTextFormJoinsTheSameRowsAndKeepsToItsRoom) {
  struct Case {
    uint32_t bits;
    size_t room;
    const char* text;
    uint32_t rest;
  } cases[] = {
      {0x00, 32, "", 0x00},
      {0x04, 32, "FOUR", 0x00},  // a two-bit row needs both bits
      {0x07, 32, "ONE | TWO_AND_FOUR | FOUR", 0x00},
      {0x19, 32, "ONE", 0x18},
      {0x07, 10, "ONE | TWO", 0x00},  // cut to the room, the rest still told in full
      {0x0D, 1, "", 0x08},
  };
  for (const Case& c : cases) {
    char out[40];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(flags_text(kBits, c.bits, " | ", out, c.room), c.rest) << c.bits;
    EXPECT_STREQ(out, c.text) << c.bits;
    EXPECT_EQ(out[c.room], 'x') << "wrote past its room: " << c.bits;
  }
}

TEST(Fields, LabelColumnTakesTheStylesIndentAndWidth) {
  static constexpr FieldStyle kWide{2, 30}, kNarrow{0, 6};
  EXPECT_EQ(printed([] { field_hex16(kWide, "Magic:", 0x10B); }), "  Magic:                        010B\r\n");
  EXPECT_EQ(printed([] { field_hex32(kNarrow, "Size", 0x1234); }), "Size  00001234\r\n");
  EXPECT_EQ(printed([] { field_hex(kNarrow, "Base", 0x123456789A0000ull); }), "Base  123456789A0000\r\n");
  EXPECT_EQ(printed([] { field_dec(kNarrow, "Count", 4294967296ull); }), "Count 4294967296\r\n");
  EXPECT_EQ(printed([] { field_code(kNarrow, "Mach", 0x14C, "i386"); }), "Mach  014C (i386)\r\n");
  // A label longer than its column pushes the value out instead of being cut.
  EXPECT_EQ(printed([] { field_text(kNarrow, "LongLabel", "v"); }), "LongLabelv\r\n");
}

TEST(Fields, AnOverlongValueIsCutButKeepsItsLineEnd) {
  const std::string big(5000, 'x');
  const std::string out = printed([&] { field_text({2, 10}, "L", big.c_str()); });
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
  EXPECT_LT(out.size(), 2100u);
}

TEST(Fields, TheBufferFormKeepsTheColumnAndIsCutToItsRoom) {
  struct Case {
    FieldStyle style;
    size_t room;
    const char* label;
    int value;
    const char* text;
  };
  static constexpr Case kCases[] = {
      {{1, 9}, 64, "Width", 320, " Width    = 320 Pixels"},
      {{0, 4}, 64, "Planes", 1, "Planes= 1 Pixels"},  // the label pushes the value out
      {{1, 9}, 8, "Width", 320, " Width "},           // cut inside the label column
      {{1, 9}, 14, "Width", 320, " Width    = 3"},    // cut inside the value
      {{1, 9}, 1, "Width", 320, ""},
  };
  for (const Case& c : kCases) {
    char out[64];
    std::memset(out, '#', sizeof out);
    const size_t n = field_format(out, c.room, c.style, c.label, "= %d Pixels", c.value);
    EXPECT_STREQ(out, c.text) << c.label << " in " << c.room;
    EXPECT_EQ(n, std::strlen(c.text)) << c.label << " in " << c.room;
    if (c.room < sizeof out) {
      EXPECT_EQ(out[c.room], '#') << "written past the room of " << c.room;
    }
  }
  char none = '#';
  EXPECT_EQ(field_format(&none, 0, {1, 9}, "Width", "%d", 1), 0u);
  EXPECT_EQ(none, '#');
}

TEST(Records, ATailPrintsOnlyWhenTheDeclaredSizeCoversIt) {
  const uint8_t bytes[] = {0x28, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  const ByteView file(bytes, sizeof bytes);
  struct Case {
    uint64_t declared, off, len;
    bool runs;
  } cases[] = {
      {8, 4, 4, true},    // declared and present
      {6, 4, 4, false},   // present in the file, but an older, shorter record
      {40, 8, 4, false},  // declared, but the file ends first
      {UINT64_MAX, UINT64_MAX, 2, false},
      {8, 8, 0, true},  // an empty tail at the very end
  };
  for (const Case& c : cases) {
    const ByteView rec = record_bytes(file, 0, c.declared);
    uint32_t seen = 0;
    const bool ran =
        print_tail(rec, c.declared, c.off, c.len, [&](ByteReader& r) { seen = c.len == 4 ? r.le32() : 1; });
    EXPECT_EQ(ran, c.runs) << c.declared << " " << c.off;
    if (ran && c.len == 4) {
      EXPECT_EQ(seen, 0xDDCCBBAAu);
    }
  }
  EXPECT_EQ(record_bytes(file, 4, 100).size, 6u);  // cut at the end of the file
  EXPECT_EQ(record_bytes(file, 4, 2).size, 2u);    // cut at its declared size
  EXPECT_TRUE(record_bytes(file, 11, 2).empty());
  EXPECT_FALSE(declared_covers(4, 2, UINT64_MAX));
}

TEST(ViewerRows, EveryBuiltFamilyHasItsHarnessAndItsFixtures) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(ZINTH_FIXTURES).parent_path().parent_path();
  std::set<std::string> names;
  for (const ViewerRow& row : viewer_rows()) {
    EXPECT_NE(row.flag, nullptr);
    EXPECT_NE(row.switches, nullptr);
    if (row.family == nullptr) continue;
    EXPECT_TRUE(names.insert(row.family).second) << "two rows name " << row.family;
    if (row.view == nullptr) continue;
    EXPECT_TRUE(fs::exists(root / "fuzz" / (std::string("fuzz_") + row.family + ".cpp"))) << row.family;
    EXPECT_TRUE(fs::is_directory(root / "tests" / "fixtures" / row.family)) << row.family;
    EXPECT_EQ(viewer_family(row.family), &row);
  }
  EXPECT_EQ(viewer_family("no such family"), nullptr);
}

TEST(ViewerRows, SelectSetsTheSwitchThatTheDispatcherReads) {
  for (const ViewerRow& row : viewer_rows()) {
    fuzz::run_with([&] {
      select_viewer(row);
      EXPECT_NE(gpWork->*row.flag, 0) << row.switches;
    });
  }
}

}  // namespace
