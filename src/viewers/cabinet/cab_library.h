// The cabinet library as the listing holds it once loaded: its four entry
// points, found by name, and the memory and file services the listing gives
// it.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "platform/fdi.h"

struct CabLibrary {
  decltype(&FDICopy) copy;
  decltype(&FDIIsCabinet) is_cabinet;
  decltype(&FDIDestroy) destroy;
  decltype(&FDICreate) create;
};

// The loaded library, or null when it is not loaded.
const CabLibrary* cab_library();

// A context of the library made with the listing's services, and its error
// record, which the library fills for as long as the context lives. The owner
// destroys the context on every path: through destroy(), whose answer the
// listing checks, or else when it goes out of scope.
class CabContext {
 public:
  explicit CabContext(const CabLibrary& lib);
  ~CabContext();
  CabContext(const CabContext&) = delete;
  CabContext& operator=(const CabContext&) = delete;

  // Null when the library could not make it (erf() tells why).
  HFDI handle() const { return handle_; }
  ERF& erf() { return erf_; }
  // Destroys the context now: true when the library reports success; false,
  // too, when there is no context to destroy.
  bool destroy();

 private:
  const CabLibrary& lib_;
  ERF erf_{};
  HFDI handle_;
};

// The services. The listing only reads: an open with the create bit is
// refused, and the files it opens are read-only, so a write writes nothing.
void* cab_alloc(unsigned long cb);
void cab_release(void* block);
intptr_t cab_open(const char* name, int oflag, int pmode);
unsigned cab_read(intptr_t hf, void* buf, unsigned cb);
unsigned cab_write(intptr_t hf, const void* buf, unsigned cb);
int cab_close(intptr_t hf);
long cab_seek(intptr_t hf, long dist, int origin);
// The size of a file the open service opened (0 for another handle), and
// its bytes, mapped for as long as it stays open (none for another handle).
uint64_t cab_open_size(intptr_t hf);
ByteView cab_open_bytes(intptr_t hf);

// Opens the cabinet read-only, as the listing's own opens do.
intptr_t cab_open_read(const char* name);
