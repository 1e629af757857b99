// The cabinet lister over the input written to a file, since it opens the
// cabinet by name. The input is cut before every later "MSCF" into at most
// four cabinets, written as disk1.cab to disk4.cab, so a set whose names lead
// from one to the next is traced; disk1.cab is listed. The last byte chooses
// the verbosity (1, 2, 5 or 9; it stays part of the file, where a cabinet
// ignores it).
#include <cstring>
#include <string>
#include <vector>

#include "app/viewers.h"
#include "harness.h"
#include "scratch_folder.h"

namespace {

constexpr int kPieces = 4;
constexpr int kVerbosity[4] = {1, 2, 5, 9};

// The starts of the pieces: 0 and every later signature, at most kPieces.
std::vector<size_t> piece_starts(const uint8_t* data, size_t size) {
  std::vector<size_t> at{0};
  for (size_t i = 1; i + 4 <= size && at.size() < kPieces; ++i)
    if (std::memcmp(data + i, "MSCF", 4) == 0) at.push_back(i);
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ViewerRow* g_viewer = viewer_family("cabinet");
  if (size == 0) return 0;
  // A folder of its own for each input: libFuzzer may end the process
  // without running the destructors of statics.
  const fuzz::ScratchFolder folder;
  if (!folder.ready()) return 0;
  const std::vector<size_t> at = piece_starts(data, size);
  for (size_t i = 0; i < at.size(); ++i) {
    const size_t end = i + 1 < at.size() ? at[i + 1] : size;
    folder.put("disk" + std::to_string(i + 1) + ".cab", data + at[i], end - at[i]);
  }
  const std::string first = folder.file("disk1.cab");
  fuzz::run_named(*g_viewer, first.c_str(), kVerbosity[data[size - 1] & 3]);
  return 0;
}
