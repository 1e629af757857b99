// Heap memory for the viewers and the command line: one owning block type,
// zero-filled when taken, released when its scope ends, and the one way a run
// ends when memory runs out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// The end of a run that cannot have the memory it needs: "ERROR: MEMORY
// FAILED!\r\n", the key wait ("Any key to continue ..."), then exit_program
// with code -1 (255 as the process status).
[[noreturn]] void out_of_memory();

// Sends every failed allocation of operator new to out_of_memory as well.
void route_new_failures();

// Inside its scope a failed operator new ends the run through `failed`
// instead: for a viewer whose memory failures have a message of their own.
class NewFailureRoute {
 public:
  explicit NewFailureRoute(std::new_handler failed) : previous_(std::set_new_handler(failed)) {}
  ~NewFailureRoute() { std::set_new_handler(previous_); }
  NewFailureRoute(const NewFailureRoute&) = delete;
  NewFailureRoute& operator=(const NewFailureRoute&) = delete;

 private:
  std::new_handler previous_;
};

// `count` items of `size` bytes, zero-filled (at least one byte is taken, so
// that a block of nothing is a block too); null when memory is short or the
// product does not fit. Released with heap_release.
void* heap_zeroed(uint64_t count, size_t size);
// The block grown or shrunk to `bytes` (its first bytes kept, the rest not
// cleared); null when memory is short, and then the old block stays as it was.
void* heap_resized(void* block, uint64_t bytes);
void heap_release(void* block);

// For tests: the nth request for heap memory from now on is refused (1 is the
// next one); 0 refuses none.
void heap_refuse_at(uint64_t nth);

// An owning block of `count` items of T (trivial types only): taken
// zero-filled, released when the block goes out of scope or is taken anew.
template <typename T>
class HeapBlock {
 public:
  HeapBlock() = default;
  // A block that cannot be had ends the run through out_of_memory.
  explicit HeapBlock(uint64_t count) {
    if (!take(count)) out_of_memory();
  }
  ~HeapBlock() { heap_release(p_); }
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;

  // Takes a fresh zero-filled block of `count` items in place of the one
  // held; false (and no block) when memory is short.
  bool take(uint64_t count) {
    release();
    p_ = static_cast<T*>(heap_zeroed(count, sizeof(T)));
    if (p_ != nullptr) count_ = static_cast<size_t>(count);
    return p_ != nullptr;
  }
  // Room for `count` items, the items held kept and the new ones zero;
  // false when memory is short, and then the block stays as it was.
  bool resize(uint64_t count) {
    if (count > SIZE_MAX / sizeof(T)) return false;
    auto* grown = static_cast<T*>(heap_resized(p_, count * sizeof(T)));
    if (grown == nullptr) return false;
    for (uint64_t i = count_; i < count; ++i) grown[i] = T{};
    p_ = grown;
    count_ = static_cast<size_t>(count);
    return true;
  }
  void release() {
    heap_release(p_);
    p_ = nullptr;
    count_ = 0;
  }

  T* get() const { return p_; }
  size_t size() const { return count_; }
  T& operator[](uint64_t i) const { return p_[i]; }

 private:
  T* p_ = nullptr;
  size_t count_ = 0;
};
