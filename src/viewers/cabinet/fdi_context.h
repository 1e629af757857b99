// Inside the FDI library: the context that FDICreate hands out, its error
// record, blocks of the caller's memory held for the length of a call, and
// the window through which a cabinet is read with the caller's file services.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/byteview.h"
#include "platform/fdi.h"

struct FdiContext {
  uint32_t magic;  // kFdiMagic while the context is alive
  PFNALLOC alloc;
  PFNFREE release;
  PFNOPEN open;
  PFNREAD read;
  PFNWRITE write;
  PFNCLOSE close;
  PFNSEEK seek;
  ERF* erf;
};

constexpr uint32_t kFdiMagic = 0x49444643;  // "CFDI"

// The context behind a handle, or null for a handle that is not one.
FdiContext* fdi_context(HFDI hfdi);
// Records an error in the context's error record; returns 0 for the caller
// to pass on.
int fdi_fail(FdiContext& ctx, FDIERROR code);
void fdi_clear_error(FdiContext& ctx);

// A zero-filled block of the caller's memory, released when it goes out of
// scope; get() is null when the allocation was refused.
class FdiBlock {
 public:
  FdiBlock(FdiContext& ctx, size_t size);
  ~FdiBlock();
  FdiBlock(const FdiBlock&) = delete;
  FdiBlock& operator=(const FdiBlock&) = delete;
  void* get() const { return ptr_; }

 private:
  FdiContext& ctx_;
  void* ptr_;
};

// The cabinet as the library reads it: through the caller's seek and read
// services, a window of the file at a time, so a walk from record to record
// costs about one read per window.
class FdiSource {
 public:
  static constexpr uint32_t kWindow = 65536;

  FdiSource(FdiContext& ctx, intptr_t hf);
  // Sizes the file and takes the window's memory; FDIERROR_NONE when ready.
  FDIERROR start();
  uint64_t size() const { return size_; }
  // Up to len bytes (len <= kWindow) from off, fewer at the end of the file;
  // empty at or past the end, and when a read fails (failed() then tells).
  ByteView view(uint64_t off, uint32_t len);
  bool failed() const { return failed_; }

 private:
  bool fill(uint64_t off);
  FdiContext& ctx_;
  intptr_t hf_;
  FdiBlock window_;
  uint64_t size_ = 0;
  uint64_t base_ = 0;
  uint32_t held_ = 0;
  bool failed_ = false;
};

// Reads the NUL-terminated name at pos into name (room for kCabNameMax
// characters and the NUL; a longer name is cut there) and returns the
// position after its NUL, or the end of the file when the name has none.
uint64_t fdi_read_name(FdiSource& src, uint64_t pos, char* name);
