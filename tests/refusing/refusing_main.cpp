// The program with requests for memory refused, so that tests see how a whole
// run ends when memory runs out. ZINTH_REFUSE_AT names the one request for a
// heap block that is refused (1 is the first one of the run);
// ZINTH_REFUSE_NEW_ABOVE refuses every operator new of more bytes than it
// says once the run has set its handler of failed allocations (the start-up
// before that is left alone). The arguments are the program's own.
#include <cstdlib>
#include <new>

#include "app/run.h"
#include "kit/heap_block.h"
#include "platform/platform.h"

namespace {

size_t g_new_above = SIZE_MAX;

// operator new as the library has it (the handler is called until it gives
// memory or ends the run; without one, bad_alloc), with the refusal.
void* take(size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    const bool refused = size > g_new_above && std::get_new_handler() != nullptr;
    void* p = refused ? nullptr : std::malloc(size);
    if (p != nullptr) return p;
    std::new_handler failed = std::get_new_handler();
    if (failed == nullptr) throw std::bad_alloc();
    failed();
  }
}

void* take_nothrow(size_t size) noexcept {
  try {
    return take(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(size_t size) { return take(size); }
void* operator new[](size_t size) { return take(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return take_nothrow(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return take_nothrow(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

int main(int argc, char** argv) {
  if (const char* nth = std::getenv("ZINTH_REFUSE_AT")) heap_refuse_at(std::strtoull(nth, nullptr, 10));
  if (const char* above = std::getenv("ZINTH_REFUSE_NEW_ABOVE")) g_new_above = std::strtoull(above, nullptr, 10);
  plat::program_arguments(&argc, &argv);
  return zinth_main(argc, argv);
}
