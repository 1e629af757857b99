// The header recap of the bitmap dump: the header lines as they were printed,
// kept in order so that the end of a long pixel dump can show them again.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/output.h"
#include "viewers/pictures/dib.h"
#include "viewers/pictures/pictures_run.h"

namespace {

// A dump remembers a few dozen lines; a bound keeps a caller that forgets to
// clear the list from growing it without end.
constexpr size_t kMaxRecapLines = 4096;

}  // namespace

PicturesRun& pictures_run() {
  static PicturesRun g_run;
  return g_run;
}

void print_and_remember(const char* text) {
  if (text == nullptr || *text == '\0') return;
  out_text(text);
  std::vector<std::string>& lines = pictures_run().recap_lines;
  if (lines.size() < kMaxRecapLines) lines.emplace_back(text);
}

void remember_message(const char* fmt, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  print_and_remember(text);
}

void print_recap() {
  for (const std::string& line : pictures_run().recap_lines) out_text(line.c_str());
}

void recap_clear() {
  std::vector<std::string>& lines = pictures_run().recap_lines;
  lines.clear();
  lines.shrink_to_fit();
}
