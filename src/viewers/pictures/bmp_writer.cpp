// The bitmap files that the image converters write, and the derived-file
// writer that keeps every input of the run as it was.
#include "viewers/pictures/bmp_writer.h"

#include <cstdlib>
#include <cstring>

#include "driver/output.h"
#include "platform/platform.h"

namespace {

void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

constexpr size_t kWriteBuffer = 1u << 20;

}  // namespace

void encode_bitmap_file_header(uint8_t out[kBitmapFileHeaderSize], uint32_t file_size, uint32_t bits_offset) {
  out[0] = 'B';
  out[1] = 'M';
  put32(out + 2, file_size);
  put32(out + 6, 0);  // two reserved words
  put32(out + 10, bits_offset);
}

void encode_bitmap_info_header(uint8_t out[kBitmapInfoHeaderSize], const BitmapInfoHeader& h) {
  put32(out + 0, h.biSize);
  put32(out + 4, static_cast<uint32_t>(h.biWidth));
  put32(out + 8, static_cast<uint32_t>(h.biHeight));
  put16(out + 12, h.biPlanes);
  put16(out + 14, h.biBitCount);
  put32(out + 16, h.biCompression);
  put32(out + 20, h.biSizeImage);
  put32(out + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  put32(out + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  put32(out + 32, h.biClrUsed);
  put32(out + 36, h.biClrImportant);
}

uint64_t bmp24_stride(uint32_t width) { return (static_cast<uint64_t>(width) * 24 + 31) / 32 * 4; }

uint64_t bmp24_file_size(uint32_t width, uint32_t height) {
  if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return 0;
  const uint64_t size = bmp24_stride(width) * height + kBitmapHeadersSize;  // < 2^36 x 2^31
  return size <= kMaxBitmapFileSize ? size : 0;
}

void encode_bmp24_headers(uint8_t out[kBitmapHeadersSize], uint32_t width, uint32_t height, uint32_t image_size) {
  const uint64_t size = bmp24_file_size(width, height);
  encode_bitmap_file_header(out, static_cast<uint32_t>(size), kBitmapHeadersSize);
  BitmapInfoHeader h{};
  h.biSize = kBitmapInfoHeaderSize;
  h.biWidth = static_cast<int32_t>(width);
  h.biHeight = static_cast<int32_t>(height);
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biSizeImage = image_size;
  encode_bitmap_info_header(out + kBitmapFileHeaderSize, h);
}

std::string absolute_name(const char* name) { return plat::full_path(name); }

DerivedFile::~DerivedFile() {
  discard();
  std::free(buf_);
}

void DerivedFile::discard() {
  if (fd_ != kNoHandle) plat::close_file(fd_);
  fd_ = kNoHandle;
  if (!in_place_ && !temp_.empty()) plat::remove_file(temp_.c_str());
  temp_.clear();
}

bool DerivedFile::open(const char* name, const FileView* input) {
  discard();
  failed_ = refused_ = in_place_ = false;
  used_ = 0;
  if (name == nullptr || *name == '\0') return false;
  if (is_run_input(name, input)) {
    refused_ = true;
    out_message("ERROR: Output file [%s] is an input of this run: NOT written!\r\n", name);
    return false;
  }
  if (buf_ == nullptr) buf_ = static_cast<uint8_t*>(std::malloc(kWriteBuffer));
  if (buf_ == nullptr) return false;
  // A link is followed, so that the file it leads to gets the new content.
  if (!plat::link_target(name, &final_)) final_ = name;
  if (plat::name_kind(final_.c_str()) == plat::NameKind::Other) {
    in_place_ = true;
    fd_ = plat::create_file(final_.c_str());
  } else {
    fd_ = plat::create_temp_beside(final_.c_str(), &temp_);
    if (fd_ == kNoHandle) {
      // No fresh file beside an old one (a directory that may not be written,
      // say): writing over it would leave half of it if the write failed.
      if (plat::name_kind(final_.c_str()) != plat::NameKind::Missing) {
        refused_ = true;
        out_message("ERROR: No new file can be made beside [%s]: NOT written!\r\n", name);
      }
      return false;
    }
  }
  return fd_ != kNoHandle;
}

bool DerivedFile::flush() {
  if (used_ == 0) return true;
  const size_t n = used_;
  used_ = 0;
  if (plat::write_all(fd_, buf_, n) != n) {
    failed_ = true;
    discard();
    return false;
  }
  return true;
}

bool DerivedFile::write(const void* data, size_t len) {
  if (fd_ == kNoHandle || failed_) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  while (len > 0) {
    if (used_ == kWriteBuffer && !flush()) return false;
    const size_t n = len < kWriteBuffer - used_ ? len : kWriteBuffer - used_;
    std::memcpy(buf_ + used_, p, n);
    used_ += n;
    p += n;
    len -= n;
  }
  return true;
}

bool DerivedFile::commit() {
  if (fd_ == kNoHandle || failed_ || !flush()) return false;
  plat::close_file(fd_);
  fd_ = kNoHandle;
  if (in_place_) return true;
  if (!plat::rename_file(temp_.c_str(), final_.c_str())) {
    discard();
    return false;
  }
  temp_.clear();
  return true;
}
