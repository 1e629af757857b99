// Every error row of the switch table: the exact message lines, whether the
// banner, usage text and notes follow, and the exit code. Also the names that
// are too long for their fields, and the output file that hears the errors.
#include <gtest/gtest.h>

#include "cmdline_run.h"

namespace {

using cmdline_test::run_args;
using cmdline_test::TempDir;
using cmdline_test::usage_text;

// One row of a table: the arguments of a run and what that run must print and return. The message
// holds the full text before the usage text, line ends included, and the usage flag says whether
// usage_text() follows it directly.
struct ErrorCase {
  std::vector<std::string> args;
  std::string message;
  bool usage;
  int code;
};

// Runs the arguments once and compares the whole output for equality, so a stray line before,
// between or after the expected ones fails the row. The joined arguments label a failure, since
// the rows of a table share these checks. EXPECT rather than ASSERT lets the remaining rows run
// after a mismatch.
void expect_error(const ErrorCase& c) {
  std::string words;
  for (const std::string& a : c.args) words += a + " ";
  auto o = run_args(c.args);
  EXPECT_TRUE(o.exited) << words;
  EXPECT_EQ(o.code, c.code) << words;
  EXPECT_EQ(o.out, c.message + (c.usage ? usage_text() : std::string())) << words;
}

// Follows the ERRANT COMMAND line in the rows that use it. Spelling, tabs and line ends are
// compared byte for byte, so a change to the program's text must be made here too.
const std::string kBLines =
    "ERROR: Only decimal number can follow -B!\r\n"
    "\tOr -BMP[n][:br=nn:bc=nn:er=nn:ec:nn] for a BITMAP file!\r\n";
// Unlike kBLines this comes before the ERRANT COMMAND line, so the order of the joined pieces in a
// row matters.
const std::string kBounds = "ERROR: NOT BR=begin row, BC=begin column ER=end row or EC=end column\r\n";
const std::string kA = "ERROR: Only decimal number greater than ZERO can follow -A!\r\n";
const std::string kD =
    "ERROR: Only letters D[O], W[S] or FS, can follow -D! ie -DD[O] Vos TAB, -DW[S] DWORD ouput, -DFS - "
    "Private dataset.\r\n";

TEST(SwitchErrors, ALetter) {
  // The echoed switch has lost one dash when two were typed: --a-5 is reported as [-a-5].
  const ErrorCase cases[] = {
      {{"-avix"}, "ERRANT COMMAND: [-avix]!\r\n" + kA, true, 1},
      {{"-a0"}, "ERRANT COMMAND: [-a0]!\r\n" + kA, true, 1},
      {{"-aax"}, "ERRANT COMMAND: [-aax]!\r\n" + kA, true, 1},
      {{"-aavi"}, "ERRANT COMMAND: [-aavi]!\r\n" + kA, true, 1},
      {{"--a-5"}, "ERRANT COMMAND: [-a-5]!\r\n" + kA, true, 1},
  };
  for (const ErrorCase& c : cases) expect_error(c);
}

TEST(SwitchErrors, BLetterAndBitmapOptions) {
  // What is wrong decides whether kBounds is printed first. A bad bound name (brr, b, xy), a
  // missing equals sign (br10) or an empty value (br=) gets it; a value that starts with a digit
  // and then goes wrong (br=1x) gets kBLines alone. Likewise -blocks:4y has its own message, while
  // -block:4, which lacks a second number, falls back to kBLines.
  const ErrorCase cases[] = {
      {{"-B12x"}, "ERRANT COMMAND: [-B12x]!\r\n" + kBLines, true, 1},
      {{"-B"}, "ERRANT COMMAND: [-B]!\r\n" + kBLines, true, 1},
      {{"-bmpx"}, "ERRANT COMMAND: [-bmpx]!\r\n" + kBLines, true, 1},
      {{"-bmp:"}, "ERRANT COMMAND: [-bmp:]!\r\n" + kBLines, true, 1},
      {{"-bmp:1"}, "ERRANT COMMAND: [-bmp:1]!\r\n" + kBLines, true, 1},
      {{"-bmp2:br=1x"}, "ERRANT COMMAND: [-bmp2:br=1x]!\r\n" + kBLines, true, 1},
      {{"-bmp:brr=1"}, kBounds + "ERRANT COMMAND: [-bmp:brr=1]!\r\n" + kBLines, true, 1},
      {{"-bmp:b=1"}, kBounds + "ERRANT COMMAND: [-bmp:b=1]!\r\n" + kBLines, true, 1},
      {{"-bmp:br10"}, kBounds + "ERRANT COMMAND: [-bmp:br10]!\r\n" + kBLines, true, 1},
      {{"-bmp:br="}, kBounds + "ERRANT COMMAND: [-bmp:br=]!\r\n" + kBLines, true, 1},
      {{"-bmp:xy=1"}, kBounds + "ERRANT COMMAND: [-bmp:xy=1]!\r\n" + kBLines, true, 1},
      {{"-blocks:4y"},
       "ERRANT COMMAND: [-blocks:4y]!\r\nERROR: Only decimal number can follow -block:!\r\n"
       "\tOr -BLOCK:nn[Xn]:nn[Xn]...!\r\n",
       true,
       1},
      {{"-block:4"}, "ERRANT COMMAND: [-block:4]!\r\n" + kBLines, true, 1},
  };
  for (const ErrorCase& c : cases) expect_error(c);
}

TEST(SwitchErrors, CDAndE) {
  const std::string c_lines =
      "ERROR: Only the letters IS or AB can follow -C!\r\n"
      "\tie -CIS for Compuserve or -CAB for MS Cabinet file!\r\n";
  // The -c rows have no ERRANT COMMAND line, and the -E rows repeat the switch at the end of the
  // message instead.
  const ErrorCase cases[] = {
      {{"-c"}, c_lines, true, 1},
      {{"-cx"}, c_lines, true, 1},
      {{"-ddx"}, "ERRANT COMMAND: [-ddx]!\r\n" + kD, true, 1},
      {{"-dwx"}, "ERRANT COMMAND: [-dwx]!\r\n" + kD, true, 1},
      {{"-d"}, "ERRANT COMMAND: [-d]!\r\n" + kD, true, 1},
      {{"-E"}, "ERROR: Only decimal numbers can follow -E! -E\r\n", true, 1},
      {{"-E1k"}, "ERROR: Only decimal numbers can follow -E! -E1k\r\n", true, 1},
  };
  for (const ErrorCase& c : cases) expect_error(c);
}

TEST(SwitchErrors, GLMAndO) {
  // The rows with usage set to false fail after the switch itself was recognised: a bad option
  // behind -o, -obj or -lib, or an output file that cannot be opened. The two path rows need the
  // real opener and a directory that does not exist; they also pin the wording, Open for -O+ and
  // Create for -O-.
  const ErrorCase cases[] = {
      {{"-gq"}, "ERROR: -G switch error!\r\n", true, 1},
      {{"-gx2"}, "ERROR: -G switch error!\r\n", true, 1},
      {{"-lx"}, "ERROR: NOT -LIB or -LNK switch!\r\n", true, 1},
      {{"-l"}, "ERROR: NOT -LIB or -LNK switch!\r\n", true, 1},
      {{"-m2"}, "ERROR: -m2 switch error!\r\n", true, 1},
      {{"--m"}, "ERROR: -m switch error!\r\n", true, 1},
      {{"-O"}, "ERROR: -O[+|-]OutFile or -obj switch error!\r\n", true, 1},
      {{"-o:x"}, "ERROR: [-o:x] NOT VALID! Only -o:h(hex-default), or -o:n(number) allowed!\r\n", false, 1},
      {{"-obj;x"}, "ERROR: [-obj;x] NOT VALID! Character ':' must precede options!\r\n", false, 1},
      {{"-lib=B"}, "ERROR: [-lib=B] NOT VALID! Character ':' must precede options!\r\n", false, 1},
      {{"-O+/nonexistent/zinth/x.txt"}, "ERROR: Could not Open output file [/nonexistent/zinth/x.txt]!\r\n", false, 1},
      {{"-O-/nonexistent/zinth/x.txt"},
       "ERROR: Could not Create output file [/nonexistent/zinth/x.txt]!\r\n",
       false,
       1},
  };
  for (const ErrorCase& c : cases) expect_error(c);
}

TEST(SwitchErrors, PRSTVWAndX) {
  const ErrorCase cases[] = {
      {{"-px"}, "ERROR: Switch [-px] is NOT -p, ppm[:nm] or -prof switch!\r\n", true, 1},
      {{"-ppmx"}, "ERROR: Switch [-ppmx] is NOT -p, ppm[:nm] or -prof switch!\r\n", true, 1},
      {{"-profx"}, "ERROR: Switch [-profx] is NOT -p, ppm[:nm] or -prof switch!\r\n", true, 1},
      {{"-r"}, "ERROR: -r switch error!\r\n", true, 1},
      {{"-rg"}, "ERROR: -rg switch error!\r\n", true, 1},
      {{"-rgx"}, "ERROR: -rgx switch error!\r\n", true, 1},
      {{"-s"}, "ERROR: Only -S?? switches are -shp or -sonic! Got -s!!\r\n", true, 1},
      {{"-son"}, "ERROR: Only -S?? switches are -shp or -sonic! Got -son!!\r\n", true, 1},
      {{"-ta"}, "ERROR: Only -T switch is -tar! Got -ta!!\r\n", true, 1},
      {{"-vx"}, "ERROR: Errant -v switch!\r\n", true, 1},
      {{"-wa"}, "ERROR: Errant -wav switch!\r\n", true, 1},
      {{"-wavx"}, "ERROR: Errant -wav switch!\r\n", true, 1},
      {{"-wx"}, "ERROR: Errant -wav switch!\r\n", true, 1},
      {{"-X"}, "ERROR: Nothing following -X! switch. Need O, H, or A.\r\n", true, 1},
      {{"-xoq"}, "ERROR: Unknown switch following -X! (-xoq?)\r\n", true, 1},
  };
  for (const ErrorCase& c : cases) expect_error(c);
}

TEST(SwitchErrors, UnknownSwitches) {
  // Here the dashes are echoed as typed, so --- stays whole, unlike --m, which is reported as -m.
  // A leading slash also starts a switch. The \xE9 byte is negative where char is signed, and it
  // must still reach the unknown-switch message unchanged.
  const ErrorCase cases[] = {
      {{"-q"}, "ERROR: [-q] Unknown switch!\r\n", true, 1},
      {{"-"}, "ERROR: [-] Unknown switch!\r\n", true, 1},
      {{"--"}, "ERROR: [--] Unknown switch!\r\n", true, 1},
      {{"---v"}, "ERROR: [---v] Unknown switch!\r\n", true, 1},
      {{"-1"}, "ERROR: [-1] Unknown switch!\r\n", true, 1},
      {{"/*"}, "ERROR: [/*] Unknown switch!\r\n", true, 1},
      {{"-\xE9"}, "ERROR: [-\xE9] Unknown switch!\r\n", true, 1},
  };
  for (const ErrorCase& c : cases) expect_error(c);
}

TEST(SwitchErrors, FirstFaultySwitchEndsTheRun) {
  // -v3 took effect, -q ends the run, -tar is never read.
  auto o = run_args({"-v3", "-q", "-tar"});
  EXPECT_TRUE(o.exited);
  // With a start position of 0, rfind can match at index 0 and nowhere else, so this asks whether
  // the output begins with the text.
  EXPECT_EQ(o.out.rfind("ERROR: [-q] Unknown switch!\r\n", 0), 0u);
}

// The names that go into fields of the work record are refused when they do
// not fit; a name that just fits is taken whole.
int pretend_open(const char*, Handle* slot, int) {
  *slot = kNoHandle;
  // Reports success without touching the disk, so a run goes on as if the file were open.
  return 1;
}

// Counts opener calls across runs; a test must reset it before relying on it.
int g_opened = 0;
int count_open(const char*, Handle* slot, int) {
  ++g_opened;
  *slot = kNoHandle;
  return 1;
}

TEST(SwitchErrors, OffsetFormOpensNoFile) {
  set_output_opener(count_open);
  g_opened = 0;
  auto o = run_args({"-o:n", "-O:h", "-obj"});
  EXPECT_FALSE(o.exited);
  EXPECT_EQ(g_opened, 0);
  o = run_args({"-on"});  // without the colon it is an output file named n
  // The count was not reset between the two runs, so 1 also confirms that the first run added
  // nothing.
  EXPECT_EQ(g_opened, 1);
  // The opener outlives a run, and later tests read files that -O really writes, so count_open
  // must be taken out again.
  set_output_opener(nullptr);
}

TEST(SwitchErrors, NamesLongerThanTheirFields) {
  // Common file systems refuse a name part above 255 characters, so really opening the
  // 263-character names would fail for a reason this test is not about.
  set_output_opener(pretend_open);
  const std::string fits(263, 'n');
  const std::string over(264, 'n');
  // The switch prefix does not count toward the limit: -gift2+ with 263 letters is 270 characters
  // long and is accepted. The second string is the wording the refusal uses for that field.
  const std::pair<std::string, std::string> fields[] = {
      {"-O", "Output file"},
      {"-O+", "Output file"},
      {"-go", "Telephone list output"},
      {"-go\"", "Telephone list output"},
      {"-gif:", "GIF output"},
      {"-gift2+", "GIF output"},
      {"-ppm:", "PPM output"},
      {"-rgb:", "RGB output"},
  };
  for (const auto& [prefix, what] : fields) {
    auto ok = run_args({prefix + fits});
    EXPECT_FALSE(ok.exited) << prefix << ": " << ok.out;
    auto bad = run_args({prefix + over});
    EXPECT_TRUE(bad.exited) << prefix;
    EXPECT_EQ(bad.code, 1) << prefix;
    EXPECT_EQ(bad.out, "ERROR: " + what + " name is too long (263 characters at most)!\r\n") << prefix;
  }
  auto taken = run_args({"-go" + fits}, [&](const WorkRec& w) { EXPECT_EQ(std::string(w.gcGOutFile), fits); });
  EXPECT_FALSE(taken.exited);
  set_output_opener(nullptr);

  auto name = run_args({std::string(4095, 'f')}, [](const WorkRec& w) { EXPECT_EQ(w.giInputCount, 1); });
  EXPECT_FALSE(name.exited);
  // The limit applies to the name after -i, so 4096 letters are one too many, while the bare name
  // of 4095 above is accepted.
  auto long_name = run_args({"-i" + std::string(4096, 'f')});
  EXPECT_EQ(long_name.code, 1);
  EXPECT_EQ(long_name.out, "ERROR: Input file name is too long (4095 characters at most)!\r\n");
  // This limit counts the whole argument: 2 characters of -q plus 8190 make 8192. The next run has
  // 2 + 8189 = 8191, which passes the length check and is then refused as an unknown switch.
  auto huge_switch = run_args({"-q" + std::string(8190, 'q')});
  EXPECT_EQ(huge_switch.out, "ERROR: Argument of 8192 characters is too long (8191 at most)!\r\n");
  auto longest = run_args({"-q" + std::string(8189, 'q')});
  EXPECT_EQ(longest.out.rfind("ERROR: [-qqq", 0), 0u);  // quoted whole, with its usage text
}

// A shell hands over every match of a pattern: the table grows past the 199
// names of a fixed table, keeping their order.
TEST(SwitchErrors, InputNameTableGrows) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%d", i);
    names.push_back(name);
  }
  auto all = run_args(names, [](const WorkRec& w) {
    // ASSERT leaves the lambda on a wrong count, so the lookups below do not read past a shorter
    // table. Index 199 is the 200th name, the first one beyond 199.
    ASSERT_EQ(w.giInputCount, 5000);
    EXPECT_STREQ(w.gpInputNames[0], "n0");
    EXPECT_STREQ(w.gpInputNames[199], "n199");
    EXPECT_STREQ(w.gpInputNames[4999], "n4999");
  });
  // Cuts the output shown on failure, which could otherwise be very long.
  EXPECT_FALSE(all.exited) << all.out.substr(0, 200);
}

TEST(SwitchErrors, OutputFileHearsLaterErrors) {
  TempDir dir;
  const std::string out = dir.path() + "/out.txt";
  auto o = run_args({"-O" + out, "-q"});
  EXPECT_EQ(o.code, 1);
  const std::string text = "ERROR: [-q] Unknown switch!\r\n" + usage_text();
  EXPECT_EQ(o.out, text);
  EXPECT_EQ(TempDir::read(out), text);

  // A later -O that fails still reaches the earlier file; one that opens takes
  // over, and the earlier file hears nothing more.
  const std::string second = dir.path() + "/second.txt";
  // The file missing.txt was never made and -O+ does not create it, so the open fails. The first
  // file then holds this error alone: plain -O emptied what the previous run had left there.
  o = run_args({"-O" + out, "-O+" + dir.path() + "/missing.txt"});
  EXPECT_EQ(TempDir::read(out), "ERROR: Could not Open output file [" + dir.path() + "/missing.txt]!\r\n");
  o = run_args({"-O" + out, "-O" + second, "-xq"});
  EXPECT_EQ(TempDir::read(out), "");
  EXPECT_EQ(TempDir::read(second).rfind("ERROR: Unknown switch following -X! (-xq?)\r\n", 0), 0u);

  // -O+ appends to what the file holds.
  dir.file("keep.txt", "before\r\n");
  o = run_args({"-O+" + dir.path() + "/keep.txt", "-vx"});
  EXPECT_EQ(TempDir::read(dir.path() + "/keep.txt"), "before\r\nERROR: Errant -v switch!\r\n" + usage_text());
}

}  // namespace
