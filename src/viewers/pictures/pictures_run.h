// What the picture family keeps beyond one record: the header recap of the
// bitmap dump (and of the AVI video format, which prints the same blocks),
// and the private directory that sweep and fuzz runs write their bitmaps to.
#pragma once

#include <string>
#include <vector>

struct PicturesRun {
  // The header lines as they were printed, in order, so that the end of a
  // long pixel dump can show them again.
  std::vector<std::string> recap_lines;
  // The private output directory of sweep and fuzz runs, made on the first
  // such switch and removed when the process ends; the reset between inputs
  // keeps it.
  std::string temp_dir;
};

// The family's state for the run.
PicturesRun& pictures_run();
