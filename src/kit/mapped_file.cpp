// Mapping a file whole, or reading a stream whole into one block.
#include "kit/mapped_file.h"

#include <cinttypes>
#include <cstdlib>

#include "kit/output.h"
#include "platform/platform.h"

namespace {
// Gives a file's bytes as one run in memory, from a mapping or from a heap block filled by reading
// a stream. Opening or loading settles the handle and size; for a mappable file the bytes appear
// only once it is mapped, while a loaded stream has them at once. Each new open, load or read
// first releases what was held before.
constexpr uint64_t kFirstBlock = uint64_t{1} << 16;
constexpr size_t kMostPerRead = size_t{1} << 20;
}  // namespace

StreamBlock::~StreamBlock() { release(); }

// Leaves got_ alone, so the count for the messages outlives the block.
void StreamBlock::release() {
  std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

// Doubles from 64 KiB but never past want: with a limit of 100000 the block goes 65536, then
// 100000. When realloc fails the old block stays in data_, still owned, and the caller releases
// it.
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
      // Exactly limit bytes are allowed, so only a probe into a spare byte can tell a stream that
      // ends here from one that is too long. A limit of 0 comes straight here without allocating.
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
        // Taken before release(), which sets size_ to 0.
        got_ = size_;
        release();
        return StreamRead::NoMemory;
      }
    }
    const uint64_t room = capacity_ - size_;
    // Capped at 1 MiB a call, so the count fits the long that read_part returns.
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

MappedFile::~MappedFile() { release(); }

bool MappedFile::open(const char* name) {
  release();
  file_ = plat::open_regular(name);
  if (file_ == kNoHandle) return false;
  owned_ = true;
  if (!plat::file_size(file_, &size_)) size_ = 0;
  return true;
}

StreamRead MappedFile::load(Handle file, uint64_t stream_limit) {
  release();
  file_ = file;
  mappable_ = plat::is_mappable(file);
  if (mappable_) {
    if (!plat::file_size(file, &size_)) size_ = 0;
    return StreamRead::Done;
  }
  // The handle stays the caller's: owned_ is still false, so release() won't close it.
  const StreamRead r = stream_.read(file, stream_limit);
  if (r == StreamRead::Done) {
    size_ = stream_.size();
    bytes_ = stream_.data();
  }
  return r;
}

bool MappedFile::map() {
  // Covers a repeated call, a loaded stream and an empty file, which succeeds with bytes_ still
  // null.
  if (bytes_ != nullptr || size_ == 0) return true;
  if (!mappable_) return false;
  mapping_ = plat::map_whole(file_, size_);
  bytes_ = mapping_;
  return mapping_ != nullptr;
}

const uint8_t* MappedFile::view(const char* name) {
  const int verbosity = gpWork->verbosity;
  if (size_ == 0) {
    if (verbosity >= 1) out_message("WARNING: File [%s] is NULL!\r\n", name);
    return nullptr;
  }
  if (!map()) {
    if (verbosity >= 1) out_message("ERROR: Unable to get MAP View of File\r\n\t[%s]!\r\n", name);
    return nullptr;
  }
  if (verbosity == 1)
    out_message("File [%s], %" PRIu64 " bytes.\r\n", name, size_);
  else if (verbosity >= 2)
    out_message("File [%s], %" PRIu64 " bytes (map at %#x).\r\n", name, size_,
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(bytes_)));
  return bytes_;
}

void MappedFile::release() {
  // Unmapping needs size_, so it comes before the reset. bytes_ may point into the stream's block
  // instead, hence the test on mapping_.
  if (mapping_ != nullptr) plat::unmap_whole(mapping_, size_);
  mapping_ = bytes_ = nullptr;
  stream_.release();
  if (owned_) plat::close_file(file_);
  owned_ = false;
  file_ = kNoHandle;
  mappable_ = true;
  size_ = 0;
}
