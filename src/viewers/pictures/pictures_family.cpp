// The registration hooks of the picture viewers: the reset between the inputs
// of the fuzz frame, and the switches of sweep and fuzz runs, whose bitmaps
// go to a private temporary directory that is removed when the process ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "viewers/pictures/bmp_writer.h"
#include "viewers/pictures/dib.h"
#include "viewers/pictures/pictures.h"
#include "viewers/pictures/pictures_run.h"

namespace {

constexpr const char* kOutputs[] = {"out_ppm.bmp", "out_rgb.bmp"};

std::string& temp_dir() { return pictures_run().temp_dir; }

void remove_temp_dir() {
  const std::string& dir = temp_dir();
  if (dir.empty()) return;
  for (const char* name : kOutputs) plat::remove_file((dir + "/" + name).c_str());
  plat::remove_dir(dir.c_str());
}

// The output name of a sweep or fuzz run: a file of the private directory;
// with no directory to be had, none at all (the converters then write nothing
// or report that they cannot).
void set_output(char* field, size_t size, const char* name) {
  std::string& dir = temp_dir();
  if (dir.empty()) {
    // Memory-backed when the system has such a place: these runs write a
    // bitmap for nearly every input.
    const char* tmp = plat::environment("TMPDIR");
    const bool shm = (tmp == nullptr || *tmp == '\0') && plat::name_kind("/dev/shm") == plat::NameKind::Other;
    dir = plat::make_temp_dir("zinth-pictures", shm ? "/dev/shm" : nullptr);
    if (!dir.empty()) std::atexit(remove_temp_dir);
  }
  field[0] = '\0';
  if (!dir.empty()) std::snprintf(field, size, "%s/%s", dir.c_str(), name);
}

}  // namespace

void pictures_reset() { recap_clear(); }

void ppm_select() {
  gpWork->gbPpm = 1;
  set_output(gpWork->gcPpmOutName, sizeof gpWork->gcPpmOutName, kOutputs[0]);
}

void rgb_select() {
  gpWork->gbRgb = 1;
  set_output(gpWork->gcRgbOutName, sizeof gpWork->gcRgbOutName, kOutputs[1]);
}
