// Every switch of the table that is read without an error, alone and with the
// others that share its letter, and the fields it leaves in the work record.
#include <gtest/gtest.h>

#include "cmdline_run.h"
#include "viewers/executable/image_options.h"

namespace {

using cmdline_test::run_args;

// Pairs a list of separate arguments with the expectations on the work record they leave. The
// arguments stay apart rather than in one string, so a name with blanks such as my list.txt needs
// no shell quoting.
struct SwitchCase {
  std::vector<std::string> args;
  // Runs once for each way of passing the arguments, so it takes the record as const and must not
  // count its own calls. An ASSERT_ inside it leaves just this callback, not the test that owns
  // the table.
  std::function<void(const WorkRec&)> check;
};

// Each case is read twice: from the command line, and from a response file
// that holds its arguments one per line.
void expect_accepted(const SwitchCase& c) {
  // The first string is a label for failure messages, the second the text of the response file.
  // For "-v0", "-v" the file holds "-v0\r\n-v\r\n", so an empty argument becomes an empty line.
  std::string words, lines;
  for (const std::string& a : c.args) {
    words += a + " ";
    lines += a + "\r\n";
  }
  // Lives until both runs are over, because the second run opens the file made in it.
  cmdline_test::TempDir dir;
  // The second way is a single argument, an @ followed by the path of the file. Both ways must
  // give the same record, so one check serves for the two.
  const std::vector<std::string> ways[] = {c.args, {"@" + dir.file("args.txt", lines)}};
  for (const std::vector<std::string>& args : ways) {
    // Reset for each way. If the callback were never called, none of the expectations in the table
    // would run and the case would pass without testing anything.
    bool checked = false;
    auto o = run_args(args, [&](const WorkRec& w) {
      checked = true;
      c.check(w);
    });
    // A switch that ends the run, for instance with an error, is told apart here from one that is
    // read but leaves a wrong field.
    EXPECT_FALSE(o.exited) << words << "ended the run: " << o.out;
    EXPECT_TRUE(checked) << words;
    // An accepted switch prints nothing, so even a warning that lets the run go on fails the case.
    EXPECT_EQ(o.out, "") << words;
  }
}

// Double dash, slash and capital letter are all the same switch. One digit is read, so -v12 gives
// 1 and not 12. A bare -v means 1, and the -v0 before it shows that the switch sets that value.
TEST(Switches, VerbosityForms) {
  const SwitchCase cases[] = {
      {{"--v3"}, [](const WorkRec& w) { EXPECT_EQ(w.verbosity, 3); }},
      {{"/v3"}, [](const WorkRec& w) { EXPECT_EQ(w.verbosity, 3); }},
      {{"-V3"}, [](const WorkRec& w) { EXPECT_EQ(w.verbosity, 3); }},
      {{"-v12"}, [](const WorkRec& w) { EXPECT_EQ(w.verbosity, 1); }},
      {{"-v0", "-v"}, [](const WorkRec& w) { EXPECT_EQ(w.verbosity, 1); }},
      {{"-v9"}, [](const WorkRec& w) { EXPECT_EQ(w.verbosity, 9); }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

// The letter a is shared by three switches: -a, -aa and -avi. A number may follow the first two,
// and without one the minimum length stays 5. A number above the int range is held at 2147483647.
TEST(Switches, TextExtractionAndAvi) {
  const SwitchCase cases[] = {
      {{"-a"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbAsciiOnly, 1);
         EXPECT_EQ(w.gbAlphaNum, 0);
         EXPECT_EQ(w.giMinLength, 5);
       }},
      {{"-a7"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbAsciiOnly, 1);
         EXPECT_EQ(w.giMinLength, 7);
       }},
      {{"-aa"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbAsciiOnly, 1);
         EXPECT_EQ(w.gbAlphaNum, 1);
         EXPECT_EQ(w.giMinLength, 5);
       }},
      {{"-AA12"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbAlphaNum, 1);
         EXPECT_EQ(w.giMinLength, 12);
       }},
      {{"-a4294967295"}, [](const WorkRec& w) { EXPECT_EQ(w.giMinLength, 2147483647); }},
      {{"-avi"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbAvi, 1);
         // Shows that -avi is matched as a whole word before the single letter a gets its chance;
         // otherwise the text extraction would be switched on as well.
         EXPECT_EQ(w.gbAsciiOnly, 0);
       }},
      {{"-AVI"}, [](const WorkRec& w) { EXPECT_EQ(w.gbAvi, 1); }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

TEST(Switches, BeginBitmapAndBlocks) {
  const SwitchCase cases[] = {
      {{"-B100"}, [](const WorkRec& w) { EXPECT_EQ(w.gdwBegin, 100u); }},
      {{"-b99999999999"}, [](const WorkRec& w) { EXPECT_EQ(w.gdwBegin, 99999999999u); }},
      {{"-B99999999999999999999"}, [](const WorkRec& w) { EXPECT_EQ(w.gdwBegin, UINT64_MAX); }},
      {{"-bmp"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbBitmap, 1);
         EXPECT_EQ(w.giBmpMode, 0);
       }},
      {{"-bmp2:br=10:ec=20"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.giBmpMode, 2);
         EXPECT_EQ(w.giBmpBeginRow, 10);
         EXPECT_EQ(w.giBmpEndCol, 20);
         EXPECT_EQ(w.giBmpBeginCol, 0);
         EXPECT_EQ(w.giBmpEndRow, 0);
       }},
      {{"-BMP1:BC=3:Er=4"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.giBmpMode, 1);
         EXPECT_EQ(w.giBmpBeginCol, 3);
         EXPECT_EQ(w.giBmpEndRow, 4);
       }},
      {{"-blocks:16X4:256"},
       [](const WorkRec& w) {
         ASSERT_NE(w.gpBlockList, nullptr);
         EXPECT_EQ(w.gpBlockList[0].size, 16u);
         EXPECT_EQ(w.gpBlockList[0].count, 4u);
         EXPECT_EQ(w.gpBlockList[1].size, 256u);
         EXPECT_EQ(w.gpBlockList[1].count, 1u);
         EXPECT_EQ(w.gpBlockList[2].size, 0u);
       }},
      {{"-blocks::"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gpBlockList[0].size, 1u);
         EXPECT_EQ(w.gpBlockList[1].count, 1u);
         EXPECT_EQ(w.gpBlockList[2].size, 0u);
       }},
      {{"-blocks:4x0"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gpBlockList[0].size, 4u);
         EXPECT_EQ(w.gpBlockList[0].count, 1u);
       }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

TEST(Switches, CDAndE) {
  const SwitchCase cases[] = {
      {{"-cis"}, [](const WorkRec& w) { EXPECT_EQ(w.gbCompuServe, 1); }},
      {{"-CAB"}, [](const WorkRec& w) { EXPECT_EQ(w.gbCabinet, 1); }},
      {{"-dll"}, [](const WorkRec& w) { EXPECT_EQ(w.gbObj, 1); }},
      {{"-dd"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbVosTable, 1);
         EXPECT_EQ(w.gbVosOnly, 0);
       }},
      {{"-ddo"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbVosTable, 1);
         EXPECT_EQ(w.gbVosOnly, 1);
       }},
      {{"-DDOanything"}, [](const WorkRec& w) { EXPECT_EQ(w.gbVosOnly, 1); }},
      {{"-dw"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbDwords, 1);
         EXPECT_EQ(w.gbSwapDwords, 0);
       }},
      {{"-dws"}, [](const WorkRec& w) { EXPECT_EQ(w.gbSwapDwords, 1); }},
      {{"-dfs"}, [](const WorkRec& w) { EXPECT_EQ(w.gbDfs, 1); }},
      {{"-exe"}, [](const WorkRec& w) { EXPECT_EQ(w.gbObj, 1); }},
      {{"-E100"}, [](const WorkRec& w) { EXPECT_EQ(w.gdwEnd, 100u); }},
      {{"-E5368709136"}, [](const WorkRec& w) { EXPECT_EQ(w.gdwEnd, 5368709136u); }},
      {{"-E0"}, [](const WorkRec& w) { EXPECT_EQ(w.gdwEnd, 0u); }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

TEST(Switches, GifOptions) {
  const SwitchCase cases[] = {
      {{"-gif"},
       [](const WorkRec& w) {
         // The mode is the number in the switch plus one, which leaves 0 free to mean that no GIF
         // was asked for: -gif gives 1 and -gif2 gives 3.
         EXPECT_EQ(w.giGifMode, 1);
         EXPECT_EQ(w.gbPhoneList, 0);
         EXPECT_EQ(w.gbGifUsePalette, 1);
       }},
      {{"-gif2"}, [](const WorkRec& w) { EXPECT_EQ(w.giGifMode, 3); }},
      {{"-gift2:out.bmp"},
       [](const WorkRec& w) {
         // Read from left to right: t for transparent, 2 for the mode, then a colon and the output
         // name. The t has to stand before the digits to count.
         EXPECT_EQ(w.gbGifTransparent, 1);
         EXPECT_EQ(w.giGifMode, 3);
         EXPECT_EQ(w.gbGifWriteBmp, 1);
         EXPECT_EQ(w.gbGifUsePalette, 1);
         EXPECT_STREQ(w.gcGifOutName, "out.bmp");
       }},
      {{"-gif+x.bmp"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbGifWriteBmp, 1);
         // A plus sign in place of the colon also names the output file but turns the palette off.
         EXPECT_EQ(w.gbGifUsePalette, 0);
         EXPECT_STREQ(w.gcGifOutName, "x.bmp");
       }},
      {{"-gif2t"},
       [](const WorkRec& w) {  // a 't' after the digits is ignored
         EXPECT_EQ(w.giGifMode, 3);
         EXPECT_EQ(w.gbGifTransparent, 0);
       }},
      {{"-gif:"},
       [](const WorkRec& w) {
         // The colon alone asks for the output file, even when the name after it is empty.
         EXPECT_EQ(w.gbGifWriteBmp, 1);
         EXPECT_STREQ(w.gcGifOutName, "");
       }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

TEST(Switches, TelephoneListLetters) {
  const SwitchCase cases[] = {
      {{"-g"},
       [](const WorkRec& w) {
         // The bare switch shows the starting values: three of the options are on and gbUseSee is
         // off. The letters after -g change them one at a time.
         EXPECT_EQ(w.gbPhoneList, 1);
         EXPECT_EQ(w.gbDoExtra, 1);
         EXPECT_EQ(w.gbChkPWD, 1);
         EXPECT_EQ(w.gbIgnoreMNU, 1);
         EXPECT_EQ(w.gbUseSee, 0);
         EXPECT_EQ(w.giGifMode, 0);
       }},
      {{"-gx0p-i1s+"},
       [](const WorkRec& w) {
         // A letter is followed by its setting: 0 or - turns it off, 1 or + turns it on. So x0 and
         // p- clear their fields, while i1 and s+ set theirs. A letter with no setting, as in -GS
         // below, means on.
         EXPECT_EQ(w.gbDoExtra, 0);
         EXPECT_EQ(w.gbChkPWD, 0);
         EXPECT_EQ(w.gbIgnoreMNU, 1);
         EXPECT_EQ(w.gbUseSee, 1);
       }},
      {{"-gi"},
       [](const WorkRec& w) {  // three characters: the list, not a GIF
         EXPECT_EQ(w.gbPhoneList, 1);
         EXPECT_EQ(w.giGifMode, 0);
       }},
      {{"-GS"}, [](const WorkRec& w) { EXPECT_EQ(w.gbUseSee, 1); }},
      {{"-go\"my list.txt\"s"},
       [](const WorkRec& w) {
         // Quotes end the name, so the s after them is read as the next option letter. Without
         // quotes the name runs to the end of the argument, and a missing closing quote has the
         // same effect.
         EXPECT_STREQ(w.gcGOutFile, "my list.txt");
         EXPECT_EQ(w.gbUseSee, 1);
       }},
      {{"-gx-oout.txt"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbDoExtra, 0);
         EXPECT_STREQ(w.gcGOutFile, "out.txt");
       }},
      {{"-go\"open"}, [](const WorkRec& w) { EXPECT_STREQ(w.gcGOutFile, "open"); }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

// Names given plainly and names given through -i go into one list in the order they appear.
TEST(Switches, InputNames) {
  const SwitchCase cases[] = {
      {{"-iabc"},
       [](const WorkRec& w) {
         ASSERT_EQ(w.giInputCount, 1);
         EXPECT_STREQ(w.gpInputNames[0], "abc");
       }},
      {{"-i@abc", "-I-x", "/i/y"},
       [](const WorkRec& w) {
         // The -i prefix shields what follows it: @abc is not opened as a response file and -x is
         // not read as a switch. The count is asserted first, since the entries below may only be
         // read if they are there.
         ASSERT_EQ(w.giInputCount, 3);
         EXPECT_STREQ(w.gpInputNames[0], "@abc");
         EXPECT_STREQ(w.gpInputNames[1], "-x");
         EXPECT_STREQ(w.gpInputNames[2], "/i/y");  // a path, not a switch
       }},
      {{"-i"}, [](const WorkRec& w) { EXPECT_EQ(w.giInputCount, 0); }},
      {{"a.txt", "", "b.txt"},
       [](const WorkRec& w) {
         // An empty argument adds no name, and neither does a bare -i. In the response file the
         // same argument is a blank line, which must be passed over too.
         ASSERT_EQ(w.giInputCount, 2);
         EXPECT_STREQ(w.gpInputNames[1], "b.txt");
       }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

// -o:n and -o:h set one field to opposite values, so the later of the two wins. Text after -m2ts
// is accepted and ignored.
TEST(Switches, LMAndO) {
  const SwitchCase cases[] = {
      {{"-lib"}, [](const WorkRec& w) { EXPECT_EQ(w.gbLib, 1); }},
      {{"-lnk"}, [](const WorkRec& w) { EXPECT_EQ(w.gbLnk, 1); }},
      {{"-m2ts"}, [](const WorkRec& w) { EXPECT_EQ(w.gbM2ts, 1); }},
      {{"-M2TSX"}, [](const WorkRec& w) { EXPECT_EQ(w.gbM2ts, 1); }},
      {{"-obj"}, [](const WorkRec& w) { EXPECT_EQ(w.gbObj, 1); }},
      {{"-o:n"}, [](const WorkRec& w) { EXPECT_EQ(w.gbOffsetNumber, 1); }},
      {{"-o:n", "-O:H"}, [](const WorkRec& w) { EXPECT_EQ(w.gbOffsetNumber, 0); }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

TEST(Switches, ImageOptionLetters) {
  auto o = run_args({"-obj:BH-S"}, [](const WorkRec&) {
    EXPECT_EQ(image_options().gbShowBaseRelocs, 1);
    EXPECT_EQ(image_options().gbHexSections, 0);
    EXPECT_EQ(image_options().gbShowSymbols, 1);
  });
  EXPECT_FALSE(o.exited);
  o = run_args({"-dll:imports"}, [](const WorkRec&) {
    EXPECT_EQ(image_options().gbDumpImportNames, 1);
    EXPECT_EQ(image_options().gbDumpSections, 0);
    EXPECT_EQ(image_options().gbDumpOptionalHeader, 0);
  });
  EXPECT_FALSE(o.exited);
  image_options_reset();
}

// A lone p strips parity, but -prof and -ppm must not be taken for it. The name for -ppm has a
// default, which an empty name after the colon also gives, and the last name given wins.
TEST(Switches, POptions) {
  const SwitchCase cases[] = {
      {{"-p"}, [](const WorkRec& w) { EXPECT_EQ(w.gbRemoveParity, 1); }},
      {{"-PROF"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbProfile, 1);
         EXPECT_EQ(w.gbRemoveParity, 0);
       }},
      {{"-ppm"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbPpm, 1);
         EXPECT_STREQ(w.gcPpmOutName, "TEMPPPM.BMP");
       }},
      {{"-ppm:a.bmp"}, [](const WorkRec& w) { EXPECT_STREQ(w.gcPpmOutName, "a.bmp"); }},
      {{"-ppm:a.bmp", "-ppm:b.bmp"}, [](const WorkRec& w) { EXPECT_STREQ(w.gcPpmOutName, "b.bmp"); }},
      {{"-ppm:"}, [](const WorkRec& w) { EXPECT_STREQ(w.gcPpmOutName, "TEMPPPM.BMP"); }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

// For -rgb an empty name and a 0 are different: -rgb: keeps the default file name, while -rgb:0
// clears it.
TEST(Switches, RgbSAndT) {
  const SwitchCase cases[] = {
      {{"-rgb"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbRgb, 1);
         EXPECT_STREQ(w.gcRgbOutName, "temprgb6.bmp");
       }},
      {{"-rgb:x.bmp"}, [](const WorkRec& w) { EXPECT_STREQ(w.gcRgbOutName, "x.bmp"); }},
      {{"-rgb:0"}, [](const WorkRec& w) { EXPECT_STREQ(w.gcRgbOutName, ""); }},
      {{"-rgb:"}, [](const WorkRec& w) { EXPECT_STREQ(w.gcRgbOutName, "temprgb6.bmp"); }},
      {{"-shp"}, [](const WorkRec& w) { EXPECT_EQ(w.gbShapefile, 1); }},
      {{"-sonic"}, [](const WorkRec& w) { EXPECT_EQ(w.gbSonic, 1); }},
      {{"-TAR"}, [](const WorkRec& w) { EXPECT_EQ(w.gbTar, 1); }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

// A bare -w is accepted but sets nothing. After -x the letters o, h and a take their columns away,
// while u works the other way and turns Unicode on.
TEST(Switches, WaveAndExclusions) {
  const SwitchCase cases[] = {
      {{"-w"}, [](const WorkRec& w) { EXPECT_EQ(w.gbWave, 0); }},
      {{"-wav"}, [](const WorkRec& w) { EXPECT_EQ(w.gbWave, 1); }},
      {{"-WAV"}, [](const WorkRec& w) { EXPECT_EQ(w.gbWave, 1); }},
      {{"-Xoh"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gbShowOffset, 0);
         EXPECT_EQ(w.gbShowHex, 0);
         EXPECT_EQ(w.gbShowAscii, 1);
         EXPECT_EQ(w.gbUnicode, 0);
       }},
      {{"-xohu"}, [](const WorkRec& w) { EXPECT_EQ(w.gbUnicode, 1); }},
      {{"-xa"}, [](const WorkRec& w) { EXPECT_EQ(w.gbShowAscii, 0); }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

// Switches are applied in the order they are given, so a later one replaces the value of an
// earlier one. A block list is replaced as a whole and not added to.
TEST(Switches, LaterSwitchesOverwriteEarlierOnes) {
  const SwitchCase cases[] = {
      {{"-B10", "-B20", "-E5", "-E0"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gdwBegin, 20u);
         EXPECT_EQ(w.gdwEnd, 0u);
       }},
      {{"-v3", "-v0"}, [](const WorkRec& w) { EXPECT_EQ(w.verbosity, 0); }},
      {{"-a9", "-aa"},
       [](const WorkRec& w) {
         // The -aa carries no number, so the 9 from the earlier switch stays and is not put back
         // to 5.
         EXPECT_EQ(w.giMinLength, 9);
         EXPECT_EQ(w.gbAlphaNum, 1);
       }},
      {{"-gif2", "-gif"}, [](const WorkRec& w) { EXPECT_EQ(w.giGifMode, 1); }},
      {{"-blocks:8", "-blocks:16x2"},
       [](const WorkRec& w) {
         EXPECT_EQ(w.gpBlockList[0].size, 16u);
         EXPECT_EQ(w.gpBlockList[0].count, 2u);
       }},
      {{"-rgb:a.bmp", "-rgb:0"}, [](const WorkRec& w) { EXPECT_STREQ(w.gcRgbOutName, ""); }},
  };
  for (const SwitchCase& c : cases) expect_accepted(c);
}

// digits_only wants at least one digit and allows blanks around the digits. read_ulong skips
// leading blanks, stops at the first character that is not a digit, and holds values that are too
// large at 4294967295.
TEST(Switches, NumberReaders) {
  EXPECT_EQ(digits_only(""), 0);
  EXPECT_EQ(digits_only(" 12 "), 1);
  EXPECT_EQ(digits_only("12x"), 0);
  EXPECT_EQ(read_ulong("  42abc"), 42u);
  EXPECT_EQ(read_ulong("abc"), 0u);
  EXPECT_EQ(read_ulong("4294967295"), 4294967295u);
  EXPECT_EQ(read_ulong("4294967296"), 4294967295u);
  EXPECT_EQ(read_ulong("-1"), 4294967295u);
  EXPECT_EQ(echo_width("ab"), 2);
  // The three letters count 1 each, and the newline and tab together add the other 4. In the next
  // line the control character and the byte above 0x7E add nothing.
  EXPECT_EQ(echo_width("ab\n\tc"), 7);
  EXPECT_EQ(echo_width("a\x01\xE9"), 1);
}

}  // namespace
