// Response files: how their bytes split into arguments, and every way a
// response file can be wrong (missing, empty, a directory or a device, a huge
// line, a file too large to be one, a file that names itself, nesting too
// deep); thousands of arguments are no fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include "cmdline/response_file.h"
#include "cmdline_run.h"
#include "harness.h"

namespace {

using cmdline_test::Outcome;
using cmdline_test::run_args;
using cmdline_test::TempDir;
using cmdline_test::usage_text;

// The input names a response file of these bytes yields.
std::vector<std::string> names_from(const std::string& bytes) {
  TempDir dir;
  std::string file = dir.file("args.txt", bytes);
  std::vector<std::string> names;
  auto o = run_args({"@" + file}, [&](const WorkRec& w) {
    // Copies each name into a string of its own, so the result does not depend on the work record
    // after the run.
    for (int i = 0; i < w.giInputCount; ++i) names.push_back(w.gpInputNames[i]);
  });
  // A run that ended early would leave the list empty, and the rows that expect no names would
  // then pass wrongly.
  EXPECT_FALSE(o.exited) << o.out;
  return names;
}

using Names = std::vector<std::string>;

// "r7.txt" and the like (built with snprintf: g++ 12 warns wrongly on a
// string sum with to_string).
std::string numbered(int i) {
  // Even the longest int, 11 characters with its sign, fits with the letter, the suffix and the
  // terminator: 17 of 32 bytes.
  char name[32];
  std::snprintf(name, sizeof name, "r%d.txt", i);
  return name;
}

// The rows fix the splitting rules. Spaces inside a line belong to the name, and those around it
// are dropped. Tabs, line ends and bytes from 0x80 up separate names, but quotes keep line ends. A
// ';' that starts a line opens a comment, while one after unquoted text only separates:
// "a.txt;b.txt ; not a comment" gives three names. A tab does not end a comment, but \xA0 does.
TEST(ResponseFile, SplitsIntoArguments) {
  struct Case {
    std::string bytes;
    Names names;
  } cases[] = {
      {"a.txt\r\n   ; a comment line\r\nb c.txt   \r\n", {"a.txt", "b c.txt"}},
      {"\"x y\"", {"x y"}},
      {"\"two\r\nlines\" after", {"two\r\nlines", "after"}},
      {"a.txt;b.txt ; not a comment\n", {"a.txt", "b.txt", "not a comment"}},
      {";only a comment", {}},
      {"; comment\xA0kept", {"kept"}},
      {"; comment\twith a tab\nnext", {"next"}},
      {"tab\tseparated", {"tab", "separated"}},
      {"high\x80"
       "bytes\xFF"
       "end",
       {"high", "bytes", "end"}},
      {"\"unterminated quote\nruns to the end", {"unterminated quote\nruns to the end"}},
      {"\"\"", {}},  // an empty argument adds no name
      {"  \x01\x02 spaced  \r\n\r\n\r\n", {"spaced"}},
      {"last", {"last"}},
  };
  for (const Case& c : cases) EXPECT_EQ(names_from(c.bytes), c.names) << c.bytes;
}

TEST(ResponseFile, SwitchesInsideTakeEffectAndJoinTheEcho) {
  TempDir dir;
  std::string file = dir.file("sw.txt", "-v3\n-xoha\nname.bin\n");
  auto o = run_args({"@" + file, "other.bin"}, [](const WorkRec& w) {
    EXPECT_EQ(w.verbosity, 3);
    EXPECT_EQ(w.gbShowHex, 0);
    EXPECT_EQ(w.giInputCount, 2);
    EXPECT_STREQ(w.gpInputNames[0], "name.bin");
  });
  EXPECT_FALSE(o.exited);
  // The expected break depends on the length of the path. With its 29 characters the line stands
  // at 59 after "name.bin ", and the 9 of other.bin bring it to 68, so the echo wraps. A shorter
  // file name could remove the break.
  EXPECT_EQ(o.echo, "Command:[@" + file + " -v3 -xoha name.bin \n\tother.bin ");
}

// The arguments of a file are not held to a fixed table: the last of
// thousands still takes effect.
TEST(ResponseFile, ManyArguments) {
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "-v1\nname" + std::to_string(i) + "\n";
  many += "-v2\n";
  TempDir dir;
  std::string file = dir.file("many.txt", many);
  auto a = run_args({"@" + file}, [](const WorkRec& w) {
    EXPECT_EQ(w.verbosity, 2);
    ASSERT_EQ(w.giInputCount, 3000);
    EXPECT_STREQ(w.gpInputNames[2999], "name2999");
  });
  EXPECT_FALSE(a.exited) << a.out.substr(0, 200);
}

// A response file holds arguments: one past 16 MiB (a file named by mistake)
// is refused before anything of it is read into memory.
TEST(ResponseFile, SizeIsCapped) {
  TempDir dir;
  struct Case {
    uint64_t size;
    bool refused;
  } cases[] = {{16u << 20, false}, {(16u << 20) + 1, true}, {uint64_t{2} << 30, true}};
  for (const Case& c : cases) {
    const std::string file = dir.file("big.txt", "");
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(c.size)), 0);  // sparse: zero bytes, no arguments
    auto o = run_args({"@" + file});
    EXPECT_EQ(o.exited, c.refused) << c.size;
    if (c.refused) {
      EXPECT_EQ(o.code, 1) << c.size;
      EXPECT_EQ(o.out, "ERROR: Response file [" + file + "] is larger than 16 MiB!\r\n") << c.size;
    } else {
      EXPECT_EQ(o.out, "") << c.size;
    }
  }
}

// Names that can't be opened, the directory and the empty name included, give one line. Files
// without a usable size add the usage text. /dev/zero belongs to these: it never ends, so it has
// to be refused before any attempt to read it whole.
TEST(ResponseFile, FilesThatCannotBeRead) {
  TempDir dir;
  std::string empty = dir.file("empty.txt", "");
  struct Case {
    std::string name;
    std::string out;
  } cases[] = {
      {dir.path() + "/missing.txt", "ERROR: Unable to open INPUT file [" + dir.path() + "/missing.txt]!\r\n"},
      {dir.path(), "ERROR: Unable to open INPUT file [" + dir.path() + "]!\r\n"},
      {"", "ERROR: Unable to open INPUT file []!\r\n"},
      {empty, "ERROR: Unable to get file size!\r\n" + usage_text()},
      {"/dev/zero", "ERROR: Unable to get file size!\r\n" + usage_text()},
      {"/dev/null", "ERROR: Unable to get file size!\r\n" + usage_text()},
  };
  for (const Case& c : cases) {
    auto o = run_args({"@" + c.name});
    EXPECT_TRUE(o.exited) << c.name;
    EXPECT_EQ(o.code, 1) << c.name;
    EXPECT_EQ(o.out, c.out) << c.name;
  }
}

TEST(ResponseFile, AFileThatNamesItselfEndsTheRun) {
  TempDir dir;
  // The path is put together before the file exists, because the file must contain its own name.
  std::string self = dir.path() + "/self.txt";
  dir.file("self.txt", "-v2\n@" + self + "\n");
  auto o = run_args({"@" + self});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "ERROR: Response file [" + self + "] names itself, directly or through others!\r\n");

  // a cycle of two, one of them reached under another name
  std::string a = dir.path() + "/a.txt", b = dir.path() + "/b.txt";
  dir.file("a.txt", "@" + b + "\n");
  // The extra "./" spells the same file differently, so a comparison of names alone would miss the
  // cycle. The message quotes the spelling that closed it.
  dir.file("b.txt", "@" + dir.path() + "/./a.txt\n");
  o = run_args({"@" + a});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "ERROR: Response file [" + dir.path() + "/./a.txt] names itself, directly or through others!\r\n");

  // the same file twice in a row is no cycle
  std::string leaf = dir.file("leaf.txt", "x.bin\n");
  std::string twice = dir.file("twice.txt", "@" + leaf + "\n@" + leaf + "\n");
  // The first reading of the leaf is finished when the second begins, so only files still being
  // read count towards a cycle, and its name is added twice.
  o = run_args({"@" + twice}, [](const WorkRec& w) { EXPECT_EQ(w.giInputCount, 2); });
  EXPECT_FALSE(o.exited) << o.out;
}

TEST(ResponseFile, NestingIsBoundedAtSixteen) {
  TempDir dir;
  // r0 names r1, ... r(n-1) names the leaf.
  auto chain = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // The last file holds a plain input name, which adds no level: chain(n) nests exactly n
      // response files.
      std::string next = i + 1 < n ? "@" + dir.path() + "/" + numbered(i + 1) : std::string("leaf.bin");
      dir.file(numbered(i), next + "\n");
    }
    return run_args({"@" + dir.path() + "/r0.txt"});
  };
  Outcome deep_enough = chain(16);
  EXPECT_FALSE(deep_enough.exited) << deep_enough.out;
  // Writes over the files of the first chain, so that r15 now names r16, the 17th file and the
  // first one refused.
  Outcome too_deep = chain(17);
  EXPECT_EQ(too_deep.code, 1);
  EXPECT_EQ(too_deep.out, "ERROR: Response files nested more than 16 deep at [" + dir.path() + "/r16.txt]!\r\n");
}

TEST(ResponseFile, AHugeLineIsOneArgument) {
  TempDir dir;
  std::string line(10u << 20, 'a');
  std::string file = dir.file("huge.txt", "-v2\n" + line + "\n");
  line.clear();
  auto o = run_args({"@" + file});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "ERROR: Argument of 10485760 characters is too long (8191 at most)!\r\n");

  // as a comment it is passed over
  std::string comment(10u << 20, ';');
  file = dir.file("comment.txt", comment + "\nname.bin\n");
  comment.clear();
  o = run_args({"@" + file}, [](const WorkRec& w) { EXPECT_EQ(w.giInputCount, 1); });
  EXPECT_FALSE(o.exited);
}

TEST(ResponseFile, BytesInMemorySplitTheSameWay) {
  fuzz::run_with([] {
    // After a closing quote a ';' begins a comment.
    const char bytes[] = "one\n\"two three\" c\n\"four\";comment\n";
    // The size leaves out the terminator that the compiler adds to the literal.
    read_response_data("mem", bytes, sizeof bytes - 1, nullptr);
    // ASSERT, because the lines below index the table and must not run when names are missing.
    ASSERT_EQ(gpWork->giInputCount, 4);
    EXPECT_STREQ(gpWork->gpInputNames[1], "two three");
    EXPECT_STREQ(gpWork->gpInputNames[2], "c");
    EXPECT_STREQ(gpWork->gpInputNames[3], "four");
  });
}

TEST(CommandEcho, WrapsBeforeColumn68AndIsCutAtItsField) {
  const std::string a30(30, 'a'), b30(30, 'b');
  // "Command:[" with the first word and its space takes 40 columns; 30 more would make 70, so the
  // second word moves to a new line, where the c still fits.
  auto o = run_args({a30, b30, "c"});
  EXPECT_EQ(o.echo, "Command:[" + a30 + " \n\t" + b30 + " c ");

  // 30 words of 300 characters make 9000, far more than the lower bound checked below.
  std::vector<std::string> args(30, std::string(300, 'y'));
  o = run_args(args, [](const WorkRec& w) {
    size_t len = std::strlen(w.gcCmdEcho);
    // The lower bound shows that the echo was cut near its end and not dropped altogether.
    EXPECT_GE(len, 2048u);
    EXPECT_LE(len + 3, sizeof w.gcCmdEcho - 1);  // room for the closing "]\r\n"
  });
}

}  // namespace
