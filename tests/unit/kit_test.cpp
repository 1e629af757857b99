// The viewer kit: name tables, the flag walker, labelled lines, versioned
// record tails and the registration rows that the dispatcher, the fuzz frame
// and the sweep are built from.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "app/input.h"
#include "app/viewers.h"
#include "cmdline/arguments.h"
#include "cmdline_run.h"
#include "frame_run.h"
#include "harness.h"
#include "kit/fields.h"
#include "kit/names.h"
#include "kit/record.h"
#include "kit/run_inputs.h"
#include "kit/table_format.h"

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

// A format from a table is checked against the arguments its printer
// passes when the table is compiled; these hold at compile time.
template <typename... Args>
consteval bool format_fits(const char* format) {
  constexpr table_format::Kind kKinds[] = {table_format::kind_of<Args>()..., table_format::Kind::None};
  return table_format::fits(format, kKinds, sizeof...(Args));
}
static_assert(format_fits<const char*, int>("%s - Length of file %d ?\r\n"));
static_assert(format_fits<const char*, int>("%s = Hotkey\r\n"));  // a trailing argument may go unused
static_assert(format_fits<const char*, unsigned>("%-8s %#06X 100%%"));
static_assert(format_fits<unsigned long>("%lu") && format_fits<long long>("%lld") && format_fits<size_t>("%zu"));
static_assert(format_fits<uint16_t>("%hu") && format_fits<char>("%c"));
static_assert(!format_fits<const char*>("%d"));     // a number for a text
static_assert(!format_fits<int>("%s"));             // a text for a number
static_assert(!format_fits<const char*>("%s %s"));  // more conversions than arguments
static_assert(!format_fits<unsigned long>("%u"));   // a 64-bit argument for a 32-bit conversion
static_assert(!format_fits<unsigned>("%lu"));       // and the other way
static_assert(!format_fits<int, int>("%*d"));       // widths from the arguments are not taken
static_assert(!format_fits<const char*>("%ls"));    // nor wide texts
static_assert(!format_fits<double>("%f"));          // nor other conversions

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
    // A viewer reads the mapped file or the name, never both.
    EXPECT_FALSE(row.view != nullptr && row.view_named != nullptr) << row.switches;
    if (row.family == nullptr) continue;
    EXPECT_TRUE(names.insert(row.family).second) << "two rows name " << row.family;
    if (row.view == nullptr && row.view_named == nullptr) continue;
    EXPECT_TRUE(fs::exists(root / "fuzz" / (std::string("fuzz_") + row.family + ".cpp"))) << row.family;
    EXPECT_TRUE(fs::is_directory(root / "tests" / "fixtures" / row.family)) << row.family;
    EXPECT_EQ(viewer_family(row.family), &row);
  }
  EXPECT_EQ(viewer_family("no such family"), nullptr);
}

TEST(ViewerRows, TheNamedViewersComeFirstAndTheDispatcherPassesThemOver) {
  bool slots_begun = false;
  for (const ViewerRow& row : viewer_rows()) {
    if (row.view != nullptr) slots_begun = true;
    if (row.view_named != nullptr) {
      EXPECT_FALSE(slots_begun) << row.switches << " after a slot";
    }
  }
  // The cabinet lister's switch set, a mapped file still goes to the dump.
  const uint8_t bytes[] = {'M', 'S', 'C', 'F', 0, 0, 0, 0};
  const std::string out = printed([&] {
    select_viewer(*viewer_family("cabinet"));
    fuzz::InputFile file(bytes, sizeof bytes);
    dispatch_file(file.view());
  });
  EXPECT_NE(out.find("4D 53 43 46"), std::string::npos) << out;
}

TEST(ViewerRows, SelectSetsTheSwitchThatTheDispatcherReads) {
  for (const ViewerRow& row : viewer_rows()) {
    fuzz::run_with([&] {
      select_viewer(row);
      EXPECT_NE(gpWork->*row.flag, 0) << row.switches;
    });
  }
}

// Each row's plain switch, as the command line reads it, turns on its own
// family and no other; the whole-word ones take nothing after the word, the
// others anything.
TEST(ViewerRows, APlainSwitchTurnsOnItsFamilyAlone) {
  int plain = 0;
  for (const ViewerRow& row : viewer_rows()) {
    if (row.plain.word == nullptr) continue;
    ++plain;
    std::string upper = row.plain.word;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool prefix = row.plain.form == SwitchForm::Prefix;
    const struct {
      std::string arg;
      bool sets;
    } cases[] = {{std::string("-") + row.plain.word, true}, {"-" + upper, true}, {"-" + upper + "Z9", prefix}};
    for (const auto& c : cases) {
      int others = 0;
      const cmdline_test::Outcome o = cmdline_test::run_args({c.arg, "name"}, [&](const WorkRec& w) {
        EXPECT_NE(w.*row.flag, 0) << c.arg;
        for (const ViewerRow& other : viewer_rows())
          if (other.flag != row.flag && w.*other.flag != 0) ++others;
      });
      EXPECT_EQ(o.exited, !c.sets) << c.arg << o.out;
      EXPECT_EQ(others, 0) << c.arg;
    }
  }
  EXPECT_GT(plain, 0);
}

// The words the rows declare keep the forms the command line has always
// read: some stand alone, others take anything after them.
TEST(ViewerRows, ThePlainSwitchesKeepTheirForms) {
  const struct {
    const char* arg;
    int WorkRec::*flag;
    bool sets;
  } cases[] = {
      {"-a", &WorkRec::gbAsciiOnly, true},  {"-cisx", &WorkRec::gbCompuServe, true},
      {"-Dfs2", &WorkRec::gbDfs, true},     {"-lnkfile", &WorkRec::gbLnk, true},
      {"-m2tsx", &WorkRec::gbM2ts, true},   {"-shpx", &WorkRec::gbShapefile, true},
      {"-sonics", &WorkRec::gbSonic, true}, {"-tarball", &WorkRec::gbTar, true},
      {"-avix", &WorkRec::gbAvi, false},    {"-profx", &WorkRec::gbProfile, false},
      {"-wavs", &WorkRec::gbWave, false},   {"-pro", &WorkRec::gbProfile, false},
      {"-av", &WorkRec::gbAvi, false},      {"-ta", &WorkRec::gbTar, false},
  };
  for (const auto& c : cases) {
    int seen = 0;
    const cmdline_test::Outcome o =
        cmdline_test::run_args({c.arg, "name"}, [&](const WorkRec& w) { seen = w.*c.flag; });
    EXPECT_EQ(o.exited, !c.sets) << c.arg << o.out;
    EXPECT_EQ(seen != 0, c.sets) << c.arg;
  }
}

// Every row's end-of-run step runs whether its switch was set or not: with
// none set, the steps print nothing and may run twice.
TEST(ViewerRows, TheEndOfRunStepsNeedNoSwitch) {
  const testing_support::Printed p = testing_support::in_frame([] {
    end_viewers();
    end_viewers();
  });
  EXPECT_FALSE(p.exited());
  EXPECT_EQ(p.out, "");
}

// The files a viewer reads beside an input are guarded as inputs of the run
// while its switch is set, and only then.
TEST(ViewerRows, ARowsCompanionsAreInputsWhileItsSwitchIsSet) {
  cmdline_test::TempDir dir;
  for (const ViewerRow& row : viewer_rows()) {
    if (row.companions == nullptr) continue;
    const std::string input = dir.path() + "/" + row.family + ".in";
    for (const std::string& beside : row.companions(input.c_str())) {
      if (beside == input) continue;
      dir.file(beside.substr(dir.path().size() + 1), "x");
      for (const bool on : {false, true}) {
        bool guarded = false;
        testing_support::in_frame([&] {
          if (on) select_viewer(row);
          add_input_name(input.c_str());
          guarded = is_run_input(beside.c_str(), nullptr);
        });
        EXPECT_EQ(guarded, on) << beside;
      }
    }
  }
}

}  // namespace
