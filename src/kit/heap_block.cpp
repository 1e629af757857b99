// Heap blocks and the end of a run that runs out of memory.
#include "kit/heap_block.h"

#include <cstdlib>
#include <new>

#include "kit/formatters.h"
#include "kit/output.h"

namespace {

uint64_t g_refuse_at = 0;

// Every request for heap memory passes here; false for the one a test refuses.
bool granted() { return !(g_refuse_at > 0 && --g_refuse_at == 0); }

void new_failed() { out_of_memory(); }

}  // namespace

void out_of_memory() {
  out_message("ERROR: MEMORY FAILED!\r\n");
  wait_any_key();
  exit_program(-1);
}

void route_new_failures() { std::set_new_handler(new_failed); }

void* heap_zeroed(uint64_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (!granted()) return nullptr;
  return std::calloc(count != 0 ? static_cast<size_t>(count) : 1, size != 0 ? size : 1);
}

void* heap_resized(void* block, uint64_t bytes) {
  if (bytes > SIZE_MAX || !granted()) return nullptr;
  return std::realloc(block, bytes != 0 ? static_cast<size_t>(bytes) : 1);
}

void heap_release(void* block) { std::free(block); }

void heap_refuse_at(uint64_t nth) { g_refuse_at = nth; }
