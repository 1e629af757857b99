// Shared frame of the libFuzzer harnesses: a fresh work record with its start
// values for every input, an output sink that takes every formatted byte, and a
// catch for the program's exit paths, so that a fatal message ends one input
// instead of the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver/work.h"

namespace fuzz {

// Runs body() inside a fresh run: work record allocated with its defaults, image
// options reset, output into the sink. exit_program() inside body ends it.
// Returns the exit code, or -1000 when body returned normally.
int run(void (*body)(void* ctx), void* ctx);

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

// Bytes the sink has taken in the current run.
uint64_t output_bytes();

}  // namespace fuzz
