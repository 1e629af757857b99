// A derived file: a file the run writes beside its inputs (the bitmaps of the
// image converters, the sorted telephone list). It never replaces an input of
// the run and never leaves half a file under its final name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/run_inputs.h"
#include "kit/work.h"

// The name made absolute against the current directory, "." and ".." parts
// resolved.
std::string absolute_name(const char* name);

// A derived file. open() refuses a name that reaches an input of the run
// (printing "ERROR: Output file [...] is an input of this run: NOT written!")
// and otherwise creates a fresh file beside the final name; write() gathers
// the bytes in large pieces; commit() closes the file and renames it into
// place. A file that is not committed (a failed write, an early return) is
// removed, so the final name holds either its old content or the whole new
// file. A name that reaches a device or a FIFO is written in place. When no
// fresh file can be made beside an old file of the final name, open() refuses
// it too ("ERROR: No new file can be made beside [...]: NOT written!").
class DerivedFile {
 public:
  DerivedFile() = default;
  ~DerivedFile();
  DerivedFile(const DerivedFile&) = delete;
  DerivedFile& operator=(const DerivedFile&) = delete;

  bool open(const char* name, const FileView* input);
  // False once any write has failed (the file is then closed at once).
  bool write(const void* data, size_t len);
  bool commit();
  // True when open() refused the name (with its message).
  bool refused() const { return refused_; }

 private:
  bool flush();
  void discard();

  int fd_ = -1;
  bool in_place_ = false;  // written under its final name (a device, a FIFO)
  bool failed_ = false;
  bool refused_ = false;
  std::string final_, temp_;
  uint8_t* buf_ = nullptr;
  size_t used_ = 0;
};
