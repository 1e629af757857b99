// The JSON document of an input: envelope, order, numbers, text from the
// file, the writer's own nesting, diagnostics; and the -json run as a whole.
#include "kit/json.h"

#include <gtest/gtest.h>

#include <string>

#include "json_support.h"
#include "kit/json_text.h"
#include "run_zinth.h"

namespace {

using testing_support::json_lines;
using testing_support::parse_json;
using testing_support::run_zinth;

std::string doc_of(void (*write)(JsonOut&), bool sized = true) {
  JsonOut out;
  out.open("a.bin");
  if (sized) out.set_size(10);
  out.set_viewer("tar");
  write(out);
  return out.finish();
}

TEST(JsonDocument, EnvelopeComesFirstAndDiagnosticsLast) {
  const std::string line = doc_of([](JsonOut& j) {
    j.take("tar");
    j.field("count", 2);
    j.key("members");
    j.begin_array();
    j.begin_object();
    j.field_text("name", "a");
    j.field("size", uint64_t{5});
    j.field("ok", true);
    j.end_object();
    j.end_array();
    j.diagnostic(512, "WARNING: cut");
  });
  EXPECT_EQ(line,
            "{\"file\":\"a.bin\",\"size\":10,\"viewer\":\"tar\",\"format\":\"tar\",\"count\":2,"
            "\"members\":[{\"name\":\"a\",\"size\":5,\"ok\":true}],"
            "\"diagnostics\":[{\"offset\":512,\"message\":\"WARNING: cut\"}]}\n");
}

TEST(JsonDocument, AFileNoViewerTookOrThatDidNotOpen) {
  EXPECT_EQ(doc_of([](JsonOut&) {}),
            "{\"file\":\"a.bin\",\"size\":10,\"viewer\":\"dump\",\"format\":\"bytes\",\"diagnostics\":[]}\n");
  EXPECT_EQ(doc_of([](JsonOut&) {}, false),
            "{\"file\":\"a.bin\",\"size\":null,\"viewer\":\"none\",\"format\":\"none\",\"diagnostics\":[]}\n");
  // Members written before the file is taken are dropped, and the drop noted.
  const std::string early = doc_of([](JsonOut& j) { j.field("x", 1); });
  EXPECT_NE(early.find("\"format\":\"bytes\",\"diagnostics\":[{\"offset\":null,\"message\":\"INTERNAL:"),
            std::string::npos)
      << early;
}

TEST(JsonDocument, IntegersPastTwoToThe53AreDecimalStrings) {
  struct Case {
    uint64_t u;
    int64_t s;
    const char* expected;
  } cases[] = {
      {0, 0, "\"u\":0,\"s\":0"},
      {kJsonExactLimit, -static_cast<int64_t>(kJsonExactLimit), "\"u\":9007199254740992,\"s\":-9007199254740992"},
      {kJsonExactLimit + 1, -static_cast<int64_t>(kJsonExactLimit) - 1,
       "\"u\":\"9007199254740993\",\"s\":\"-9007199254740993\""},
      {UINT64_MAX, INT64_MIN, "\"u\":\"18446744073709551615\",\"s\":\"-9223372036854775808\""},
  };
  for (const Case& c : cases) {
    JsonOut j;
    j.open("n");
    j.set_size(c.u);
    j.take("x");
    j.field("u", c.u);
    j.field("s", c.s);
    const std::string line = j.finish();
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    parse_json(line);
    // The same under keys spelt in the program (one piece up to 2^53).
    j.open("n");
    j.set_size(c.u);
    j.take("x");
    j.field(JsonKey("u"), c.u);
    j.field(JsonKey("s"), c.s);
    EXPECT_EQ(j.finish(), line);
  }
}

// Names from a file never change the document's shape: quotes, backslashes,
// control bytes and bytes that are not UTF-8 are all inside the one string.
TEST(JsonDocument, TextFromTheFileIsEscapedAndMadeUtf8) {
  struct Case {
    std::string bytes;
    const char* expected;  // the JSON string as written
  } cases[] = {
      {"\",\"x\":\"", R"("\",\"x\":\"")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"\x1b[0m", R"("\u001B[0m")"},
      {"back\\slash\n", R"("back\\slash\n")"},
      {"\xFF", "\"\xEF\xBF\xBD\""},                                  // a lone byte that is no UTF-8
      {"\xC0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // an overlong NUL: two bytes replaced
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xE2\x82"
       "A",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD"
       "A\""},                                                               // a cut sequence keeps the letter after it
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},  // well-formed UTF-8 as it is
      {std::string(), "\"\""},                                               // empty
      {std::string(5000, 'a'), nullptr},                                     // longer than a text copied in one piece
  };
  for (const Case& c : cases) {
    JsonOut j;
    j.open("t");
    j.set_size(1);
    j.take("x");
    j.field_text("name", c.bytes);
    const std::string line = j.finish();
    const std::string expected = c.expected != nullptr ? c.expected : "\"" + c.bytes + "\"";
    EXPECT_NE(line.find("\"name\":" + expected), std::string::npos) << line;
    const rapidjson::Document doc = parse_json(line);
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc.MemberCount(), 6u) << line;  // file, size, viewer, format, name, diagnostics
    // The same under a key spelt in the program.
    j.open("t");
    j.set_size(1);
    j.take("x");
    j.field_text(JsonKey("name"), c.bytes);
    EXPECT_EQ(j.finish(), line);
  }
}

// A text of no bytes, with no place in memory either (an empty view).
TEST(JsonDocument, AnEmptyViewIsAnEmptyText) {
  JsonOut j;
  j.open("e");
  j.set_size(0);
  j.take("x");
  j.field_text("a", ByteView());
  j.field_utf16le("b", ByteView());
  EXPECT_NE(j.finish().find("\"a\":\"\",\"b\":\"\""), std::string::npos);
}

TEST(JsonDocument, Utf16TextWithLoneSurrogates) {
  struct Case {
    std::vector<uint8_t> units;
    std::string utf8;
  } cases[] = {
      {{'A', 0, 0xE9, 0}, "A\xC3\xA9"},
      {{0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},  // a pair
      {{0x3D, 0xD8, 'A', 0},
       "\xEF\xBF\xBD"
       "A"},                           // a high one alone
      {{0x00, 0xDE}, "\xEF\xBF\xBD"},  // a low one alone
      {{'A', 0, 'B'}, "A"},            // an odd byte at the end
  };
  for (const Case& c : cases) {
    std::string out;
    utf16le_to_utf8(ByteView(c.units.data(), c.units.size()), out);
    EXPECT_EQ(out, c.utf8);
  }
}

// A walk that ends early leaves its nesting to the document; calls out of
// order are dropped and noted, and the line still parses.
TEST(JsonDocument, NestingIsKeptByTheWriter) {
  const std::string early = doc_of([](JsonOut& j) {
    j.take("tar");
    j.key("members");
    j.begin_array();
    j.begin_object();
    j.key("name");
  });
  EXPECT_NE(early.find("\"members\":[{\"name\":null}],\"diagnostics\":[]}"), std::string::npos) << early;
  parse_json(early);

  const std::string wrong = doc_of([](JsonOut& j) {
    j.take("tar");
    j.end_array();  // nothing open
    j.key("a");
    j.key("b");  // a key after a key
    j.value(1);
    j.begin_array();  // a value without a key
    j.key("list");
    j.begin_array();
    j.key("c");                // a key inside an array
    j.field(JsonKey("d"), 1);  // a field inside an array: its value alone
    j.field_text(JsonKey("e"), "f");
    j.end_object();  // an array is open
    j.end_array();
    j.key("g");
    j.field(JsonKey("h"), 2);  // a field after a key: the value of that key
  });
  parse_json(wrong);
  EXPECT_NE(wrong.find("\"a\":1,\"list\":[1,\"f\"],\"g\":2"), std::string::npos) << wrong;
  EXPECT_NE(wrong.find("INTERNAL:"), std::string::npos) << wrong;
}

TEST(JsonDocument, APrintedWarningPairsWithTheViewersDiagnostic) {
  const std::string line = doc_of([](JsonOut& j) {
    j.take("tar");
    j.diagnostic("WARNING: short");        // printed first
    j.diagnostic(1024, "WARNING: short");  // then written with its place
    j.diagnostic(2048, "ERROR: bad");      // written first
    j.diagnostic("ERROR: bad");            // then printed
    j.diagnostic("WARNING: again");        // two events of one text stay two
    j.diagnostic("WARNING: again");
  });
  EXPECT_NE(line.find("\"diagnostics\":[{\"offset\":1024,\"message\":\"WARNING: short\"},"
                      "{\"offset\":2048,\"message\":\"ERROR: bad\"},"
                      "{\"offset\":null,\"message\":\"WARNING: again\"},"
                      "{\"offset\":null,\"message\":\"WARNING: again\"}]"),
            std::string::npos)
      << line;
}

TEST(JsonDocument, DiagnosticsPastTheMostKeptAreCounted) {
  const std::string line = doc_of([](JsonOut& j) {
    j.take("tar");
    for (uint64_t i = 0; i < 10005; ++i) j.diagnostic(i, "WARNING: n");
  });
  EXPECT_NE(line.find("{\"offset\":null,\"message\":\"5 more diagnostics are not listed.\"}]}"), std::string::npos);
  parse_json(line);
}

// The program with -json: one line per input, no banner, the same exit code;
// -O copies the lines; a fault of the command line goes to standard error.
TEST(JsonRun, OneLinePerInputAndNothingElse) {
  testing_support::TempDir dir;
  testing_support::write_file(dir.file("a.bin"), "hello");
  const auto r = run_zinth(dir.path(), "-json a.bin missing.bin -Oout.json a.bin");
  EXPECT_EQ(r.code, 0);
  const auto lines = json_lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], "{\"file\":\"a.bin\",\"size\":5,\"viewer\":\"dump\",\"format\":\"bytes\",\"diagnostics\":[]}");
  const rapidjson::Document missing = parse_json(lines[1]);
  EXPECT_STREQ(missing["viewer"].GetString(), "none");
  EXPECT_TRUE(missing["size"].IsNull());
  EXPECT_GE(missing["diagnostics"].Size(), 1u);
  EXPECT_EQ(testing_support::read_file(dir.file("out.json")), r.out);

  const auto bad = run_zinth(dir.path(), "-json -q a.bin", "2>err.txt");
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(testing_support::read_file(dir.file("err.txt")).find("Unknown switch"), std::string::npos);
}

TEST(JsonRun, ASwitchInAResponseFileLeavesTheBannerOut) {
  testing_support::TempDir dir;
  testing_support::write_file(dir.file("a.bin"), "hello");
  testing_support::write_file(dir.file("args.txt"), "-JSON\n");
  const auto r = run_zinth(dir.path(), "@args.txt a.bin");
  EXPECT_EQ(r.out, "{\"file\":\"a.bin\",\"size\":5,\"viewer\":\"dump\",\"format\":\"bytes\",\"diagnostics\":[]}\n");
}

}  // namespace
