// The GIF viewer over the input as the dispatcher offers it. The first byte
// chooses the options of -gif: bit 0 the full level (only for inputs of up to
// 1 KiB, whose zero-filled rows stay within what a run may print; larger
// inputs take the reduced level), bit 1 a bitmap per image, written into a
// private temporary directory that is removed at exit, bit 2 the transparent
// translation, bit 3 the full 256-entry table ('+'). The rest is the file.
// An input that starts with "GIF" (a fixture as a seed) is the file itself,
// at the full level (within the same limit).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"
#include "platform/platform.h"

namespace {

constexpr size_t kFullLevelLimit = 1024;

std::string g_dir;

void remove_dir() {
  std::error_code ec;
  if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ec);
}

const std::string& out_dir() {
  if (g_dir.empty()) {
    g_dir = plat::make_temp_dir("zinth-fuzz-gif");
    std::atexit(remove_dir);
  }
  return g_dir;
}

bool prepare(uint8_t mode, fuzz::ModeFile& file) {
  WorkRec* w = gpWork;
  w->giGifMode = (mode & 1) && file.bytes.size() <= kFullLevelLimit ? 1 : 2;
  if (mode & 2) {
    const std::string& dir = out_dir();
    if (dir.empty()) return false;
    w->gbGifWriteBmp = 1;
    std::snprintf(w->gcGifOutName, sizeof w->gcGifOutName, "%s/out.bmp", dir.c_str());
  }
  w->gbGifTransparent = (mode & 4) ? 1 : 0;
  w->gbGifUsePalette = (mode & 8) ? 0 : 1;
  return true;
}

const fuzz::ModeByte kHarness{"gif", {}, prepare, "GIF", 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
