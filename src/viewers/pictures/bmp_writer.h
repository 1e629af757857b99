// The bitmap files that the image converters write: the two headers in their
// stored form, the 24-bit layout (bottom row first, blue, green, red, rows
// padded to 4 bytes), and the derived file itself, which never replaces an
// input of the run and never leaves half a file under its final name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/run_inputs.h"
#include "driver/work.h"
#include "viewers/pictures/dib.h"

constexpr uint32_t kBitmapFileHeaderSize = 14;
constexpr uint32_t kBitmapHeadersSize = kBitmapFileHeaderSize + kBitmapInfoHeaderSize;  // 54
// The file-size field has 32 bits: no bitmap file is larger.
constexpr uint64_t kMaxBitmapFileSize = 0xFFFFFFFFu;

// The BITMAPFILEHEADER: "BM", the file size, two reserved words of 0 and the
// offset to the bits.
void encode_bitmap_file_header(uint8_t out[kBitmapFileHeaderSize], uint32_t file_size, uint32_t bits_offset);
// The BITMAPINFOHEADER as stored (40 bytes, little-endian).
void encode_bitmap_info_header(uint8_t out[kBitmapInfoHeaderSize], const BitmapInfoHeader& h);

// The 24-bit layout: ((width x 24 + 31) / 32) x 4 bytes a row.
uint64_t bmp24_stride(uint32_t width);
// 54 + stride x height, or 0 when that does not fit the file-size field (or
// the width or height does not fit the header's signed fields).
uint64_t bmp24_file_size(uint32_t width, uint32_t height);
// Both headers of a 24-bit bitmap (bottom-up rows, no colour table) with the
// given image-size field.
void encode_bmp24_headers(uint8_t out[kBitmapHeadersSize], uint32_t width, uint32_t height, uint32_t image_size);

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
