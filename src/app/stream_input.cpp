// The limit of a stream read whole and the messages when it cannot be.
#include "app/stream_input.h"

#include <cinttypes>

#include "kit/output.h"
#include "platform/platform.h"

uint64_t stream_limit() {
  const uint64_t half = plat::physical_memory() / 2;
  return half != 0 && half < kStreamLimit ? half : kStreamLimit;
}

bool read_stream_input(const char* name, Handle file, uint64_t limit, StreamBlock* block) {
  const StreamRead r = block->read(file, limit);
  return stream_read_done(name, r, limit, block->got());
}

bool stream_read_done(const char* name, StreamRead r, uint64_t limit, uint64_t got) {
  if (r == StreamRead::Done) return true;
  if (gpWork->verbosity < 1) return false;
  switch (r) {
    case StreamRead::TooLong:
      out_message("ERROR: Stream [%s] holds more than %" PRIu64 " bytes, the most read from a pipe or device!\r\n",
                  name, limit);
      break;
    case StreamRead::NoMemory:
      out_message("ERROR: Not enough memory to read stream [%s] whole (%" PRIu64 " bytes read)!\r\n", name, got);
      break;
    default: out_message("ERROR: Unable to READ stream [%s] (%" PRIu64 " bytes read)!\r\n", name, got); break;
  }
  return false;
}
