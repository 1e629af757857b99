// Inputs that cannot be mapped (a pipe, a FIFO, a terminal, another device)
// are read whole into one block of memory and then viewed like a file.
#pragma once

#include <cstdint>

#include "kit/work.h"

// The most a stream may deliver: past it the stream is refused, not cut.
constexpr uint64_t kStreamLimit = uint64_t{1} << 32;
// The limit of this machine: kStreamLimit, or half its physical memory when
// that is less, so that an endless device is refused before it fills memory.
uint64_t stream_limit();

enum class StreamRead { Done, TooLong, NoMemory, Failed };

// The bytes of one stream, owned, released when the block goes.
class StreamBlock {
 public:
  StreamBlock() = default;
  ~StreamBlock();
  StreamBlock(const StreamBlock&) = delete;
  StreamBlock& operator=(const StreamBlock&) = delete;

  // Reads the stream to its end. Past `limit` bytes it stops with TooLong;
  // when memory runs short, with NoMemory; a failed read gives Failed. Only
  // Done leaves bytes in the block.
  StreamRead read(Handle stream, uint64_t limit);
  const uint8_t* data() const { return data_; }
  uint64_t size() const { return size_; }
  // The bytes read before the read stopped (for the messages).
  uint64_t got() const { return got_; }

 private:
  bool grow(uint64_t want);
  void release();

  uint8_t* data_ = nullptr;
  uint64_t size_ = 0, capacity_ = 0, got_ = 0;
};

// Reads the open stream `file` named `name` into `block`, up to `limit`
// bytes; false, with its message printed, when it cannot be read whole.
bool read_stream_input(const char* name, Handle file, uint64_t limit, StreamBlock* block);
