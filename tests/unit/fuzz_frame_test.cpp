// The fuzz frame: every run starts from the program's start values whatever the
// run before it left behind, exits are caught with their codes, and the sink
// sees every line with its CR LF.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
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

namespace {

// What the preparation of a mode-byte harness was handed, and how often the
// run's end step came.
struct Seen {
  int prepared = 0, finished = 0, mode = -1, verbosity = -1;
  std::string file;
};
Seen g_seen;

// Records what it is handed; the high bits of the mode give the passes, and
// bit 3 passes the input over.
bool record(uint8_t mode, fuzz::ModeFile& file) {
  ++g_seen.prepared;
  g_seen.mode = mode;
  g_seen.verbosity = gpWork->verbosity;
  g_seen.file.assign(file.bytes.begin(), file.bytes.end());
  file.passes = mode >> 4;
  file.name = "named.ini";
  return (mode & 8) == 0;
}

void finished() { ++g_seen.finished; }

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr int kLevels[] = {1, 5, 9, 0};

// An input of a mode byte and a file.
std::string moded(int mode, const char* file) { return std::string(1, static_cast<char>(mode)) + file; }

// The first byte is the mode and the rest the file, unless the input starts
// with the whole-file marker; the table reads the mode's low bits.
TEST(ModeByteHarness, FirstByteIsTheModeAndTheRestTheFile) {
  struct Case {
    std::string input;
    bool table;
    int prepared, mode, verbosity;
    std::string file;
  } cases[] = {
      {moded(0x12, "abc"), true, 1, 0x12, 9, "abc"},
      {moded(0x17, "abc"), true, 1, 0x17, 0, "abc"},   // mode % 4
      {moded(0x11, "abc"), false, 1, 0x11, 1, "abc"},  // no table: the start value
      {"GIFabc", true, 1, 1, 5, "GIFabc"},             // the marker: the whole input, its own mode
      {moded(0x11, "GIF"), true, 1, 0x11, 5, "GIF"},   // the marker past the mode byte is file
      {"GI", true, 1, 'G', 0, "I"},                    // shorter than the marker
      {moded(0x10, ""), true, 1, 0x10, 1, ""},         // a mode and no file
      {"", true, 0, -1, -1, ""},                       // nothing runs
  };
  fuzz::json_runs(false);  // the counts below are those of one run
  for (const Case& c : cases) {
    g_seen = Seen{};
    const fuzz::ModeByte h{
        "profile", c.table ? std::span<const int>(kLevels) : std::span<const int>(), record, "GIF", 1, finished};
    const int code = fuzz::run_viewer(h, reinterpret_cast<const uint8_t*>(c.input.data()), c.input.size());
    EXPECT_EQ(code, fuzz::kReturned) << c.input;
    EXPECT_EQ(g_seen.prepared, c.prepared) << c.input;
    EXPECT_EQ(g_seen.finished, c.prepared) << c.input;
    EXPECT_EQ(g_seen.mode, c.mode) << c.input;
    EXPECT_EQ(g_seen.verbosity, c.verbosity) << c.input;
    EXPECT_EQ(g_seen.file, c.file) << c.input;
  }
  fuzz::json_runs(true);
}

// Each input runs a second time with -json, its preparation included.
TEST(ModeByteHarness, EveryInputRunsAgainAsJson) {
  g_seen = Seen{};
  const fuzz::ModeByte h{"profile", {}, record, nullptr, 0, finished};
  const uint8_t input[] = {0x10, 'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(fuzz::run_viewer(h, input, sizeof input), fuzz::kReturned);
  EXPECT_EQ(g_seen.prepared, 2);
  EXPECT_EQ(g_seen.finished, 2);
}

// The preparation sets how often the file is offered and under which name,
// or passes the input over (then the end step does not come either).
TEST(ModeByteHarness, PreparationChoosesThePassesTheNameOrNothing) {
  struct Case {
    uint8_t mode;
    int finished;
    size_t passes;
  } cases[] = {{0x10, 1, 1}, {0x20, 1, 2}, {0x00, 1, 0}, {0x28, 0, 0}};
  fuzz::json_runs(false);  // the counts below are those of one run
  for (const Case& c : cases) {
    g_seen = Seen{};
    const fuzz::ModeByte h{"profile", {}, record, nullptr, 0, finished};
    const uint8_t input[] = {c.mode, 'h', 'e', 'l', 'l', 'o'};
    fuzz::keep_output(true);
    fuzz::run_viewer(h, input, sizeof input);
    fuzz::keep_output(false);
    const std::string out(fuzz::last_output().begin(), fuzz::last_output().end());
    EXPECT_EQ(count_of(out, "68 65 6C 6C 6F"), c.passes) << int{c.mode};
    EXPECT_EQ(count_of(out, "[named.ini]"), c.passes) << int{c.mode};
    EXPECT_EQ(g_seen.finished, c.finished) << int{c.mode};
  }
  fuzz::json_runs(true);
}

}  // namespace
