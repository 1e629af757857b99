// A plain main in place of libFuzzer's: the harness it is linked with runs once
// on every file named on the command line and on every file under every folder
// named there (in byte order of their paths, so a run is repeatable). A folder
// that does not exist holds no inputs. A crash, a sanitizer report or a hang is
// the harness's own; the tool itself only counts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

void collect(const fs::path& path, std::vector<fs::path>& out) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    for (const auto& e : fs::recursive_directory_iterator(path, ec))
      if (e.is_regular_file(ec)) out.push_back(e.path());
  } else if (fs::is_regular_file(path, ec)) {
    out.push_back(path);
  }
}

bool replay(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A block of exactly the input's size, as libFuzzer hands it over.
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), data.size());
  LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) collect(argv[i], inputs);
  std::sort(inputs.begin(), inputs.end());
  int failed = 0;
  for (const fs::path& p : inputs) {
    if (!replay(p)) {
      std::fprintf(stderr, "replay: cannot read %s\n", p.c_str());
      ++failed;
    }
  }
  std::printf("replayed %zu inputs\n", inputs.size() - static_cast<size_t>(failed));
  return failed == 0 ? 0 : 1;
}
