// Runs the zinth binary for integration tests: arguments as one shell command
// line, inside a chosen directory; stdout and the exit code come back.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
  std::string out;
  int code = -1;
};

inline std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/zinth-test.XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// `args` are shell words; `redirect` may add redirections of its own (such as
// ">&-" to run without standard output).
// `prefix` goes in front of the binary (such as a command that changes the user).
// `binary` is the program to run: the zinth binary, or a test build of it.
inline RunResult run_program(const std::string& binary, const std::string& dir, const std::string& args,
                             const std::string& redirect = "", const std::string& prefix = "") {
  TempDir tmp;
  std::string out = tmp.file("stdout");
  std::string cmd = "cd '" + dir + "' && TZ=UTC LC_ALL=C " + prefix + "'" + binary + "' " + args + " </dev/null >'" +
                    out + "' " + redirect;
  RunResult r;
  int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(out);
  return r;
}

inline RunResult run_zinth(const std::string& dir, const std::string& args, const std::string& redirect = "",
                           const std::string& prefix = "") {
  return run_program(ZINTH_BINARY, dir, args, redirect, prefix);
}

// What a shell command prints on its standard output.
inline std::string command_output(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The lines of a text, each without its line end: the program's CR LF and a
// tool's LF alike.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The output without the start line, whose size figure depends on the build.
inline std::string after_start_line(const std::string& out) {
  size_t eol = out.find("\r\n");
  return eol == std::string::npos ? out : out.substr(eol + 2);
}

}  // namespace testing_support
