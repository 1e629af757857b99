// A file's bytes seen whole: a file that can be mapped is mapped, a pipe or a
// device is read whole into one block of memory and then viewed exactly like
// a file that holds those bytes. The mapping or the block goes with the
// MappedFile.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/work.h"

enum class StreamRead { Done, TooLong, NoMemory, Failed };

// The bytes of one stream, owned, released when the block goes. The block
// doubles as it fills, so that a long stream costs few copies.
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
  void release();

 private:
  bool grow(uint64_t want);

  uint8_t* data_ = nullptr;
  uint64_t size_ = 0, capacity_ = 0, got_ = 0;
};

// One file seen whole. Either it opens a regular file by name itself (and
// closes it when it goes), or it is handed a file the caller opened (and
// closes after the MappedFile has gone), which may be a pipe or a device.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Opens a regular file by name, read-only, and takes its size (0 when it
  // cannot be read). False when the name does not open or is no regular
  // file: a FIFO, a device or a directory is refused without ever waiting.
  bool open(const char* name);
  // open() and map().
  bool open_mapped(const char* name) { return open(name) && map(); }
  // Takes the size of a file the caller opened; a pipe or a device is read
  // whole here, up to `stream_limit` bytes (anything but Done leaves the size
  // 0).
  StreamRead load(Handle file, uint64_t stream_limit);

  Handle handle() const { return file_; }
  uint64_t size() const { return size_; }
  // The bytes of a stream read before its read stopped.
  uint64_t stream_got() const { return stream_.got(); }

  // Maps the file whole (a stream's bytes are in memory already); an empty
  // file maps as an empty view. False when the mapping fails.
  bool map();
  // The bytes seen, empty before map() or view().
  ByteView bytes() const { return ByteView(bytes_, bytes_ != nullptr ? size_ : 0); }
  // The whole file in memory, said as the input files say it: "WARNING: File
  // [name] is NULL!" for an empty file and "ERROR: Unable to get MAP View of
  // File" when the mapping fails (both at verbosity 1 and up) with null;
  // otherwise "File [name], N bytes." (with the address of the view from
  // verbosity 2) and the bytes.
  const uint8_t* view(const char* name);
  // Gives the mapping or the block back (and closes a file it opened).
  void release();

 private:
  Handle file_ = kNoHandle;
  bool owned_ = false;
  bool mappable_ = true;
  uint64_t size_ = 0;
  const uint8_t* mapping_ = nullptr;
  const uint8_t* bytes_ = nullptr;
  StreamBlock stream_;
};
