// The fuzz frame: every run starts from the program's start values whatever the
// run before it left behind, exits are caught with their codes, and the sink
// sees every line with its CR LF.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cmdline/arguments.h"
#include "harness.h"
#include "kit/output.h"
#include "viewers/executable/image_options.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("zinth-frame-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string file(const std::string& name, const std::string& text) const {
    std::string p = (path_ / name).string();
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::string name(const std::string& n) const { return (path_ / n).string(); }

 private:
  fs::path path_;
};

TEST(FuzzFrame, ExitIsCaughtAndTheNextRunStartsFresh) {
  int code = fuzz::run_with([] {
    gpWork->gbDwords = 1;
    gpWork->verbosity = 7;
    image_options().gbShowSymbols = 1;
    out_line("before %d", 1);
    exit_program(2);
  });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(gpWork, nullptr);
  EXPECT_EQ(fuzz::output_lines(), 1u);  // exit_program flushed the channel

  int dwords = -1, verbosity = -1, symbols = -1;
  code = fuzz::run_with([&] {
    dwords = gpWork->gbDwords;
    verbosity = gpWork->verbosity;
    symbols = image_options().gbShowSymbols;
  });
  EXPECT_EQ(code, fuzz::kReturned);
  EXPECT_EQ(dwords, 0);
  EXPECT_EQ(verbosity, 1);
  EXPECT_EQ(symbols, 0);
  EXPECT_EQ(fuzz::output_bytes(), 0u);
}

TEST(FuzzFrame, SinkTakesEveryLineWithItsRepairedEnd) {
  fuzz::keep_output(true);
  fuzz::run_with([] {
    out_text("one\ntwo\rthree");
    out_line("%s", "four");
  });
  fuzz::keep_output(false);
  const std::vector<char>& text = fuzz::last_output();
  EXPECT_EQ(std::string(text.begin(), text.end()), "one\r\ntwo\r\nthreefour\r\n");
  EXPECT_EQ(fuzz::output_lines(), 3u);
}

TEST(FuzzFrame, BareLineEndFromTheFastPathIsAFault) {
  EXPECT_DEATH(fuzz::run_with([] {
                 char* d = out_reserve(8);
                 d[0] = 'x';
                 d[1] = '\n';
                 out_commit(d + 2);
               }),
               "LF without CR");
}

TEST(FuzzFrame, OuterWorkRecordIsKept) {
  ASSERT_TRUE(alloc_work());
  WorkRec* mine = gpWork;
  fuzz::run_with([] { exit_program(1); });
  EXPECT_EQ(gpWork, mine);
  free_work();
}

// A response file that names itself ends the run inside the chain of files
// being read; the next run may read the same file again.
TEST(FuzzFrame, ResponseFileChainIsEmptyAfterAnExitInsideIt) {
  TempDir dir;
  std::string rsp = dir.file("self.rsp", "");
  std::ofstream(rsp, std::ios::binary) << "@" << rsp << "\n";
  std::string arg = "@" + rsp;
  char* args[] = {nullptr, arg.data()};
  EXPECT_EQ(fuzz::run_with([&] { read_arguments(2, args, nullptr); }), 1);

  std::ofstream(rsp, std::ios::binary | std::ios::trunc) << "input.bin\n";
  int names = -1;
  EXPECT_EQ(fuzz::run_with([&] {
              read_arguments(2, args, nullptr);
              names = gpWork->giInputCount;
            }),
            fuzz::kReturned);
  EXPECT_EQ(names, 1);
}

// The output file of -O is closed on the exit path, so runs keep no descriptor.
TEST(FuzzFrame, OutputFileIsClosedWhenTheRunExits) {
  TempDir dir;
  int fd = -1;
  std::string out = dir.name("out.txt");
  EXPECT_EQ(fuzz::run_with([&] {
              std::snprintf(gpWork->gcOutFile, sizeof gpWork->gcOutFile, "%s", out.c_str());
              ASSERT_TRUE(open_output_file(gpWork->gcOutFile, &gpWork->ghOutFile, 0));
              fd = gpWork->ghOutFile;
              out_line("kept");
              exit_program(1);
            }),
            1);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  std::ifstream in(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept\r\n");
}

}  // namespace

namespace {

// Every folder of stored fuzz inputs belongs to a harness, so that none is
// left out of the replay by a renamed or misspelt folder.
TEST(FuzzRegressions, EveryFolderHasItsHarness) {
  const fs::path tests = fs::path(ZINTH_FIXTURES).parent_path();
  const fs::path harnesses = tests.parent_path() / "fuzz";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(tests / "fuzz", ec)) {
    if (!e.is_directory(ec)) continue;
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(fs::exists(harnesses / ("fuzz_" + name + ".cpp"))) << "tests/fuzz/" << name << " has no harness";
  }
}

}  // namespace
