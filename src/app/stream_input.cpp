// Reading a stream whole: the block doubles as it fills, so that a long
// stream costs few copies.
#include "app/stream_input.h"

#include <cinttypes>
#include <cstdlib>

#include "kit/output.h"
#include "platform/platform.h"

namespace {
constexpr uint64_t kFirstBlock = uint64_t{1} << 16;
constexpr size_t kMostPerRead = size_t{1} << 20;
}  // namespace

uint64_t stream_limit() {
  const uint64_t half = plat::physical_memory() / 2;
  return half != 0 && half < kStreamLimit ? half : kStreamLimit;
}

StreamBlock::~StreamBlock() { release(); }

void StreamBlock::release() {
  std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

bool StreamBlock::grow(uint64_t want) {
  uint64_t next = capacity_ == 0 ? kFirstBlock : capacity_ * 2;
  if (next > want) next = want;
  if (next > SIZE_MAX) return false;
  void* p = std::realloc(data_, static_cast<size_t>(next));
  if (p == nullptr) return false;
  data_ = static_cast<uint8_t*>(p);
  capacity_ = next;
  return true;
}

StreamRead StreamBlock::read(Handle stream, uint64_t limit) {
  release();
  got_ = 0;
  for (;;) {
    if (size_ == capacity_) {
      if (size_ == limit) {
        // Full to the limit: one byte more is one too many.
        uint8_t extra = 0;
        const long n = plat::read_part(stream, &extra, 1);
        if (n == 0) return StreamRead::Done;
        got_ = size_ + (n > 0 ? 1 : 0);
        release();
        return n > 0 ? StreamRead::TooLong : StreamRead::Failed;
      }
      if (!grow(limit)) {
        got_ = size_;
        release();
        return StreamRead::NoMemory;
      }
    }
    const uint64_t room = capacity_ - size_;
    const size_t ask = room < kMostPerRead ? static_cast<size_t>(room) : kMostPerRead;
    const long n = plat::read_part(stream, data_ + size_, ask);
    if (n == 0) break;
    if (n < 0) {
      got_ = size_;
      release();
      return StreamRead::Failed;
    }
    size_ += static_cast<uint64_t>(n);
  }
  got_ = size_;
  return StreamRead::Done;
}

bool read_stream_input(const char* name, Handle file, uint64_t limit, StreamBlock* block) {
  const StreamRead r = block->read(file, limit);
  if (r == StreamRead::Done) return true;
  if (gpWork->verbosity < 1) return false;
  switch (r) {
    case StreamRead::TooLong:
      out_message("ERROR: Stream [%s] holds more than %" PRIu64 " bytes, the most read from a pipe or device!\r\n",
                  name, limit);
      break;
    case StreamRead::NoMemory:
      out_message("ERROR: Not enough memory to read stream [%s] whole (%" PRIu64 " bytes read)!\r\n", name,
                  block->got());
      break;
    default: out_message("ERROR: Unable to READ stream [%s] (%" PRIu64 " bytes read)!\r\n", name, block->got()); break;
  }
  return false;
}
