// A private folder for the harnesses of the viewers that read their input
// from a file by name (-cab, -shp): made in memory where the system offers a
// place, and removed with what it holds when it goes out of scope.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code ec;
    std::string tmpl =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm/zinth-fuzz.XXXXXX" : "/tmp/zinth-fuzz.XXXXXX";
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ready() const { return !path_.empty(); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes the bytes as the named file of the folder; returns its path.
  std::string put(const std::string& name, const uint8_t* data, size_t size) const {
    std::string p = file(name);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p;
  }

 private:
  std::string path_;
};

}  // namespace fuzz
