// The shapefile viewer over the input written to a .shp and a .shx file,
// since shapelib opens the pair by name. When a second file header (the code
// 9994) follows the first, the input is the .shp up to it and the .shx from
// it; otherwise the .shx is built from the record headers of the .shp, so a
// shapefile on its own is a whole input.
#include <cstring>
#include <string>
#include <vector>

#include "app/viewers.h"
#include "harness.h"
#include "kit/byteview.h"
#include "scratch_folder.h"

namespace {

constexpr uint8_t kFileCode[4] = {0x00, 0x00, 0x27, 0x0A};
constexpr size_t kHeader = 100;
constexpr size_t kMaxRecords = 1 << 16;

void put_be32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v >> 24);
  out[at + 1] = static_cast<uint8_t>(v >> 16);
  out[at + 2] = static_cast<uint8_t>(v >> 8);
  out[at + 3] = static_cast<uint8_t>(v);
}

// The index of the records that the .shp's own record headers describe.
std::vector<uint8_t> index_of(const uint8_t* shp, size_t size) {
  std::vector<uint8_t> shx(shp, shp + (size < kHeader ? size : kHeader));
  if (shx.size() < kHeader) return shx;
  const ByteView v(shp, size);
  size_t at = kHeader;
  while (at + 8 <= size && (shx.size() - kHeader) / 8 < kMaxRecords) {
    const uint64_t length = uint64_t{be32(v, at + 4)} * 2;
    shx.resize(shx.size() + 8);
    put_be32(shx, shx.size() - 8, static_cast<uint32_t>(at / 2));
    put_be32(shx, shx.size() - 4, static_cast<uint32_t>(length / 2));
    at += 8 + length;
  }
  put_be32(shx, 24, static_cast<uint32_t>(shx.size() / 2));
  return shx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ViewerRow* g_viewer = viewer_family("shapefile");
  // A folder of its own for each input: libFuzzer may end the process
  // without running the destructors of statics.
  const fuzz::ScratchFolder folder;
  if (!folder.ready()) return 0;
  size_t cut = 0;
  for (size_t i = 4; i + 4 <= size; i += 2)
    if (std::memcmp(data + i, kFileCode, 4) == 0) cut = i;
  std::string shp;
  if (cut != 0) {
    shp = folder.put("fuzz.shp", data, cut);
    folder.put("fuzz.shx", data + cut, size - cut);
  } else {
    shp = folder.put("fuzz.shp", data, size);
    const std::vector<uint8_t> shx = index_of(data, size);
    folder.put("fuzz.shx", shx.data(), shx.size());
  }
  fuzz::run_named(*g_viewer, shp.c_str());
  return 0;
}
