// Shared frame of the libFuzzer harnesses, the regression replay and the
// corruption sweep: a fresh work record with its start values for every input,
// an output sink that takes every formatted byte and checks its line ends, and
// a catch for the program's exit paths, so that a fatal message ends one input
// instead of the process.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Bytes the sink has taken in the current (or last) run.
uint64_t output_bytes();
// Lines (CR LF pairs) the sink has taken in the current (or last) run.
uint64_t output_lines();

// Keeps the output of the following runs in memory as well, for tests; the
// text returned holds what the last run printed. Off by default.
void keep_output(bool on);
const std::vector<char>& last_output();

}  // namespace fuzz
