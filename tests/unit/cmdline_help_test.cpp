// The help paths: each prints its texts and ends the run with code 0, also
// into an output file opened before it.
#include <gtest/gtest.h>

#include "cmdline_run.h"

namespace {

using cmdline_test::printed_by;
using cmdline_test::run_args;
using cmdline_test::TempDir;
using cmdline_test::usage_text;

// The first line of the help texts, with its line end. Being a plain array, it must be wrapped in
// std::string before a literal can be added to it.
const char kBanner[] = "Zinth 32-Bits - HEX DUMP UTILITY - 27 April, 2010\r\n";

TEST(Help, UsageForms) {
  const std::string usage = usage_text();
  EXPECT_EQ(usage.rfind(kBanner, 0), 0u);
  // A space, five letters, a space and eight characters make 15.
  EXPECT_EQ(usage.substr(usage.size() - 15), " Happy Dumping!");  // no line end after the notes
  size_t lines = 0;
  // The comparison adds 1 for each line end and 0 for other characters.
  for (char c : usage) lines += c == '\n';
  // 37 line ends in all; the closing line has none and so is not counted.
  EXPECT_EQ(lines, 1u + 33u + 3u);
  for (const char* sw : {"-?", "-h", "-H", "/?", "-?x", "-hx"}) {
    // The -q behind each form proves that help ends the run: had it been read, its error would
    // show in the output.
    auto o = run_args({sw, "-q"});
    EXPECT_TRUE(o.exited) << sw;
    EXPECT_EQ(o.code, 0) << sw;
    EXPECT_EQ(o.out, usage) << sw;
  }
}

TEST(Help, MoreHelpForms) {
  const std::string more = std::string(kBanner) +
                           "Switch -g[xopis]: Dump as vesk's telephone file.\r\n"
                           "  -g[o[\"]Name[\"]] Output file name (gcGOutFile).\r\n"
                           "  -gx[1|0]    Set/Reset Do Extra. (def. gbDoExtra=F).\r\n"
                           "  -gp[1|0]    Set/Reset Show password(s) (def. gbChkPWD=T).\r\n"
                           "  -gi[1|0]    Set/Reset Ignore 123ABC (def. gbIgnoreMNU=T).\r\n"
                           "  -gs[1|0]    Set/Reset primary entry. (def. gbUseSee=F).\r\n"
                           "Switch -prof: Dump as SYNEDIT profile type file.\r\n"
                           "                                                  Happy Dumping!";
  // Two help characters in any mix give the longer text, while another letter behind the first, as
  // in -?x, still gives the plain usage.
  for (const char* sw : {"-??", "-hh", "-?h", "-h?", "-HH", "--??"}) {
    auto o = run_args({sw});
    EXPECT_EQ(o.code, 0) << sw;
    EXPECT_EQ(o.out, more) << sw;
  }
}

TEST(Help, ImageOptionHelp) {
  auto o = run_args({"-obj:?"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(
      o.out.rfind(std::string(kBanner) + "Korvex options - Switch -obj[:options[+|-] - '+' On (def), '-' Off\r\n", 0),
      0u);
  const std::string tail =
      "This applies to -dll, -exe, -lib with the same options, ABCDHILMOPRST.\r\n"
      "Current Korvex Options: ";
  EXPECT_NE(o.out.find(tail), std::string::npos);
  // 72 = 2 for the line end, 55 spaces and the 15 characters of the closing words.
  EXPECT_EQ(o.out.substr(o.out.size() - 72), "\r\n" + std::string(55, ' ') + " Happy Dumping!");

  // an unknown letter: its error line, then the same help, and code 0; the
  // letters read before it show in the current-options line
  auto bad = run_args({"-exe:BZ"});
  EXPECT_EQ(bad.code, 0);
  std::string want = o.out;
  // Builds the expected text from the plain help: "Options: B-" is 11 characters, and dropping its
  // dash shows B as on, since -exe:BZ read the B before failing at Z. If the text were not found,
  // replace would throw.
  want.replace(want.find("Options: B-"), 11, "Options: B");
  EXPECT_EQ(bad.out, "ERROR: Unknown switch [-exe:BZ] ... aborting!\r\n" + want);
  auto set = run_args({"-lib:S+B?"});
  EXPECT_NE(set.out.find("Current Korvex Options: B"), std::string::npos);
  // Needed beside the check above, which a "B-" would satisfy as well.
  EXPECT_EQ(set.out.find("Current Korvex Options: B-"), std::string::npos);
}

TEST(Help, IntoTheOutputFileToo) {
  TempDir dir;
  const std::string file = dir.path() + "/help.txt";
  // The file is opened first, then hears the same bytes as the captured output.
  auto o = run_args({"-O" + file, "-?"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, usage_text());
  EXPECT_EQ(TempDir::read(file), usage_text());
}

TEST(Help, BannerAlone) { EXPECT_EQ(printed_by(show_banner), kBanner); }

}  // namespace
