// Large files for tests, written with seeks: only the pieces given take disk
// space, the rest of the file is a hole that reads as zeros.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

constexpr uint64_t kGiB = uint64_t{1} << 30;

// Bytes to write at a place of a file that is otherwise a hole.
struct Piece {
  uint64_t at;
  std::string bytes;
};

inline void write_sparse(const std::string& path, uint64_t size, const std::vector<Piece>& pieces) {
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    for (const Piece& p : pieces) {
      f.seekp(static_cast<std::streamoff>(p.at));
      f.write(p.bytes.data(), static_cast<std::streamsize>(p.bytes.size()));
    }
  }
  std::filesystem::resize_file(path, size);
}

}  // namespace testing_support
