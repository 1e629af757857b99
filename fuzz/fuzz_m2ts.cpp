// The transport stream viewer over the input as the dispatcher offers it
// (the frame resets the run's unit count and PID table before every input).
// The first byte chooses the verbosity (bit 0: 2, with the hex lines; bit 1:
// 9, with every padding line), whether the file is made a whole number of
// aligned units with a sync byte in every source packet (bit 2), so that
// mutated packets reach the walk instead of stopping at the structure check,
// and whether the file is offered twice in the run (bit 3); the rest is the
// file.
#include <vector>

#include "harness.h"

namespace {

constexpr size_t kSourcePacket = 192;
constexpr size_t kUnit = 32 * kSourcePacket;
constexpr int kLevels[] = {1, 2, 9, 9};

void make_sound(std::vector<uint8_t>& bytes) {
  const size_t units = (bytes.size() + kUnit - 1) / kUnit;
  bytes.resize((units == 0 ? 1 : units) * kUnit, 0xFF);
  for (size_t at = 4; at < bytes.size(); at += kSourcePacket) bytes[at] = 0x47;
}

bool prepare(uint8_t mode, fuzz::ModeFile& file) {
  if (mode & 4) make_sound(file.bytes);
  file.passes = (mode & 8) ? 2 : 1;
  return true;
}

const fuzz::ModeByte kHarness{"m2ts", kLevels, prepare};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run_viewer(kHarness, data, size);
  return 0;
}
