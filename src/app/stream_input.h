// Inputs that cannot be mapped (a pipe, a FIFO, a terminal, another device)
// are read whole into one block of memory (kit/mapped_file.h) and then viewed
// like a file: the limit of a run and the messages of a stream that cannot be
// read whole.
#pragma once

#include <cstdint>

#include "kit/mapped_file.h"
#include "kit/work.h"

// The most a stream may deliver: past it the stream is refused, not cut.
constexpr uint64_t kStreamLimit = uint64_t{1} << 32;
// The limit of this machine: kStreamLimit, or half its physical memory when
// that is less, so that an endless device is refused before it fills memory.
uint64_t stream_limit();

// Reads the open stream `file` named `name` into `block`, up to `limit`
// bytes; false, with its message printed, when it cannot be read whole.
bool read_stream_input(const char* name, Handle file, uint64_t limit, StreamBlock* block);
// The message of a stream read that ended with `r` after `got` bytes; true
// (and nothing said) when it was read whole.
bool stream_read_done(const char* name, StreamRead r, uint64_t limit, uint64_t got);
