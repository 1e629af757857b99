// Runs the argument reader inside the test process: a fresh work record with
// its start values, every printed byte captured, and the exit paths caught, so
// a test sees the fields a run set, or the text and code it ended with.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cmdline/arguments.h"
#include "cmdline/help.h"
#include "frame_run.h"
#include "kit/output.h"
#include "kit/work.h"

namespace cmdline_test {

struct Outcome {
  bool exited = false;  // the run ended through exit_program
  int code = 0;
  std::string out;   // every byte printed
  std::string echo;  // the command echo (normal returns only)
};

// Runs read_arguments over the words as the program's arguments inside the
// fuzz frame; `check` sees the work record when the reader returns.
inline Outcome run_args(const std::vector<std::string>& words, const std::function<void(const WorkRec&)>& check = {}) {
  Outcome o;
  std::vector<std::string> copies{"zinth"};
  copies.insert(copies.end(), words.begin(), words.end());
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& w : copies) argv.push_back(w.data());
  argv.push_back(nullptr);
  const testing_support::Printed run = testing_support::in_frame([&] {
    std::strcpy(gpWork->gcCmdEcho, "Command:[");
    read_arguments(static_cast<int>(copies.size()), argv.data(), gpWork->gcCmdEcho);
    if (check) check(*gpWork);
    o.echo = gpWork->gcCmdEcho;
  });
  o.exited = run.exited();
  o.code = run.exited() ? run.code : 0;
  o.out = run.out;
  return o;
}

// The texts a help function prints, captured the same way.
inline std::string printed_by(void (*print)()) { return testing_support::printed(print); }

inline std::string usage_text() { return printed_by(show_usage); }

// A private folder for the files of one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/zinth-test-XXXXXX";
    path_ = mkdtemp(name) ? name : "/tmp";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name, const std::string& bytes) const {
    std::string p = path_ + "/" + name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

}  // namespace cmdline_test
