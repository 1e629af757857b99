// Shared frame of the libFuzzer harnesses, the regression replay and the
// corruption sweep: a fresh work record with its start values for every input,
// an output sink that takes every formatted byte and checks its line ends, and
// a catch for the program's exit paths, so that a fatal message ends one input
// instead of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "app/viewers.h"
#include "kit/work.h"

namespace fuzz {

// What run() returns when body() came back without calling exit_program.
constexpr int kReturned = -1000;

// Runs body() inside a fresh run: work record allocated with its defaults,
// the response-file chain and the run-wide state of every viewer family reset
// (the reset of each family's registration row), output into the sink, the exit hook
// set, standard input at /dev/null. exit_program() inside body ends the run (the output file, if
// one was opened, is closed and the record released on that path as on the
// normal one). Returns the exit code, or kReturned. A work record that exists
// when run() is called is kept aside and put back afterwards.
int run(void (*body)(void* ctx), void* ctx);

// The same for any callable: fuzz::run_with([&] { ... }).
template <typename F>
int run_with(F&& f) {
  using Body = std::remove_reference_t<F>;
  return run([](void* p) { (*static_cast<Body*>(p))(); }, const_cast<void*>(static_cast<const void*>(&f)));
}

// Copies the input into a heap block of exactly its size (so that a read past
// the end is caught) and fills the file view as process_file does.
class InputFile {
 public:
  InputFile(const uint8_t* data, size_t size);
  FileView* view();  // valid inside run(); null for an empty input
  const uint8_t* data() const { return bytes_.empty() ? nullptr : bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

// The dispatcher over the input inside run(), with the switches that the
// family's registration row selects for sweep and fuzz runs.
int run_viewer(const ViewerRow& row, const uint8_t* data, size_t size);

// The file that one input of a mode-byte harness offers the dispatcher, as
// the harness's preparation leaves it.
struct ModeFile {
  std::vector<uint8_t> bytes;  // the file: the input after its mode byte, or all of it
  const char* name = nullptr;  // the file's name; null: the frame's own
  int passes = 1;              // how many times the run is offered the file
};

// How a harness of one viewer family reads its input: the first byte is the
// mode, which chooses switches, the rest is the file.
struct ModeByte {
  const char* family;  // the registration row whose switches select the viewer
  // The verbosity of mode % size (a table of 2, 4 or 8 levels reads the low
  // bits of the mode); empty: the run's start value.
  std::span<const int> verbosity{};
  // Sets what else the mode chooses, after the row's switches and the
  // verbosity, and may rewrite the file; false: the input is passed over.
  bool (*prepare)(uint8_t mode, ModeFile& file) = nullptr;
  // An input that starts with these bytes (a fixture as a seed) is the
  // file itself, read as with the mode `whole_mode`; null: none is.
  const char* whole = nullptr;
  uint8_t whole_mode = 0;
  void (*finish)() = nullptr;  // the end step of the run, after the passes
};

// The viewer reached by name over the file at `path` inside run(), with the
// switches of its row for sweep and fuzz runs and the verbosity given (a
// negative one leaves the run's start value). Returns what run() returns.
int run_named(const ViewerRow& viewer, const char* path, int verbosity = -1);

// One input of a mode-byte harness through the dispatcher inside run(). An
// empty input runs nothing. Returns what run() returns.
int run_viewer(const ModeByte& harness, const uint8_t* data, size_t size);

// Every harness, replay and sweep run is followed by a JSON run of the same
// input (-json), whose every line must parse as one JSON object with the
// envelope's members and which must end with the same code; a test that
// counts or reads the text run's output alone may turn it off.
void json_runs(bool on);
// While `out` is set, every distinct JSON line of the runs is written to it,
// LF-ended (for a check against the schemas); null stops the collection.
void collect_json_lines(std::FILE* out);

// Bytes the sink has taken in the current (or last) run.
uint64_t output_bytes();
// Lines (CR LF pairs) the sink has taken in the current (or last) run.
uint64_t output_lines();

// Keeps the output of the following runs in memory as well, for tests; the
// text returned holds what the last run printed. Off by default.
void keep_output(bool on);
const std::vector<char>& last_output();

}  // namespace fuzz
