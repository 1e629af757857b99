// The derived-file writer that keeps every input of the run as it was.
#include "kit/derived_file.h"

#include <cstdlib>
#include <cstring>

#include "kit/output.h"
#include "platform/platform.h"

namespace {

constexpr size_t kWriteBuffer = 1u << 20;

}  // namespace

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
