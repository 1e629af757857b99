// The context's error record, the caller's memory blocks and the window on
// the cabinet file.
#include <cstring>

#include "viewers/cabinet/cab_format.h"
#include "viewers/cabinet/fdi_context.h"

// Checks handles by their magic value, records errors in the caller's ERF, and reaches memory and
// the file through the context's callbacks. FdiSource serves views from one buffer: start() must
// come first, as it measures the file, and view() calls fill() when the wanted bytes are not held.
// After a failed fill every view is empty until start() runs again.
FdiContext* fdi_context(HFDI hfdi) {
  auto* ctx = static_cast<FdiContext*>(hfdi);
  return ctx != nullptr && ctx->magic == kFdiMagic ? ctx : nullptr;
}

int fdi_fail(FdiContext& ctx, FDIERROR code) {
  if (ctx.erf != nullptr) {
    ctx.erf->erfOper = code;
    ctx.erf->erfType = 0;
    ctx.erf->fError = 1;
  }
  return 0;
}

void fdi_clear_error(FdiContext& ctx) {
  if (ctx.erf != nullptr) *ctx.erf = ERF{};
}

FdiBlock::FdiBlock(FdiContext& ctx, size_t size) : ctx_(ctx), ptr_(ctx.alloc(static_cast<unsigned long>(size))) {
  if (ptr_ != nullptr) std::memset(ptr_, 0, size);
}

FdiBlock::~FdiBlock() {
  if (ptr_ != nullptr) ctx_.release(ptr_);
}

FdiSource::FdiSource(FdiContext& ctx, intptr_t hf) : ctx_(ctx), hf_(hf), window_(ctx, kWindow) {}

FDIERROR FdiSource::start() {
  if (window_.get() == nullptr) return FDIERROR_ALLOC_FAIL;
  const long end = ctx_.seek(hf_, 0, 2);
  if (end < 0) return FDIERROR_CORRUPT_CABINET;
  size_ = static_cast<uint64_t>(end);
  held_ = 0;
  failed_ = false;
  return FDIERROR_NONE;
}

bool FdiSource::fill(uint64_t off) {
  // Emptied before the seek, so that a failed seek leaves no old bytes counted as lying at the new
  // base.
  held_ = 0;
  base_ = off;
  if (ctx_.seek(hf_, static_cast<long>(off), 0) != static_cast<long>(off)) return false;
  const uint64_t want64 = size_ - off < kWindow ? size_ - off : kWindow;
  const auto want = static_cast<unsigned>(want64);
  auto* buf = static_cast<uint8_t*>(window_.get());
  unsigned got = 0;
  while (got < want) {
    const unsigned n = ctx_.read(hf_, buf + got, want - got);
    // A short read is continued by the loop; zero, or more than was asked for, such as -1 seen as
    // unsigned, ends it.
    if (n == 0 || n > want - got) break;
    got += n;
  }
  held_ = got;
  return got == want;
}

ByteView FdiSource::view(uint64_t off, uint32_t len) {
  if (failed_ || off >= size_) return ByteView();
  if (len > kWindow) len = kWindow;
  const uint64_t room = size_ - off;
  const uint64_t need = len < room ? len : room;
  // With base_ 1000 and held_ 500, a view of 200 bytes at 1400 needs 600 and refills from 1400. A
  // refill overwrites the buffer, so earlier views must be decoded before the next call.
  if (off < base_ || off - base_ + need > held_) {
    if (!fill(off)) {
      failed_ = true;
      return ByteView();
    }
  }
  const ByteView window(static_cast<const uint8_t*>(window_.get()), held_);
  return window.sub(off - base_, need);
}

uint64_t fdi_read_name(FdiSource& src, uint64_t pos, char* name) {
  constexpr uint32_t kStep = 512;
  uint64_t kept = 0;
  for (;;) {
    const ByteView v = src.view(pos, kStep);
    if (v.empty()) break;  // the end of the file ends a name that has no NUL
    bool terminated = false;
    const uint64_t n = text_length(v, 0, v.size, &terminated);
    // Only kCabNameMax bytes are kept, but pos moves over the whole name, so the next field is
    // still found after an overlong one.
    const uint64_t take = n < kCabNameMax - kept ? n : kCabNameMax - kept;
    copy_bytes(v, 0, name + kept, take);
    kept += take;
    pos += n;
    if (terminated) {
      ++pos;
      break;
    }
  }
  name[kept] = '\0';
  return pos;
}
