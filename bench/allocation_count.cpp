/*
 * Keeps two process-wide atomic totals, one raised by the operator new forms and one by the malloc
 * wrappers, and hands both out as a pair. The new forms share two helpers that take their memory
 * from beneath the wrap or from aligned_alloc, while the delete forms end in free and count
 * nothing. Nothing here resets the totals, so a caller reads them before and after a stretch of
 * work and compares.
 */
#include "bench/allocation_count.h"

#include <stdlib.h>

#include <atomic>
#include <new>

extern "C" void* __real_malloc(size_t size);

namespace kvzdt::bench {
namespace {

// Relaxed order is enough, since the totals guard no other data between threads.
std::atomic<int64_t> operator_new_calls{0};
std::atomic<int64_t> malloc_calls{0};

void* counted_new(size_t size) {
  operator_new_calls.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the test below would take for a failure.
  if (size == 0) size = 1;
  // Past the wrap, so that one operator new counts once.
  if (void* block = __real_malloc(size)) return block;
  throw std::bad_alloc();
}

void* counted_aligned_new(size_t size, std::align_val_t alignment) {
  operator_new_calls.fetch_add(1, std::memory_order_relaxed);
  const size_t align = static_cast<size_t>(alignment);
  // Rounds up to a multiple of the alignment: 24 bytes at 16 become 32. A size of 0 stays 0 and
  // gets one whole alignment below.
  size = (size + align - 1) / align * align;
  if (void* block = aligned_alloc(align, size ? size : align)) return block;
  throw std::bad_alloc();
}

}  // namespace

allocation_counts allocations_so_far() {
  return {operator_new_calls.load(std::memory_order_relaxed),
          malloc_calls.load(std::memory_order_relaxed)};
}

}  // namespace kvzdt::bench

using kvzdt::bench::counted_aligned_new;
using kvzdt::bench::counted_new;

void* operator new(size_t size) {
  return counted_new(size);
}
void* operator new[](size_t size) {
  return counted_new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  // A bad_alloc leaving a noexcept function would end the program, so it becomes null here.
  try {
    return counted_new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(size_t size, std::align_val_t alignment) {
  return counted_aligned_new(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return counted_aligned_new(size, alignment);
}
void operator delete(void* block) noexcept {
  free(block);
}
void operator delete[](void* block) noexcept {
  free(block);
}
void operator delete(void* block, size_t) noexcept {
  free(block);
}
void operator delete[](void* block, size_t) noexcept {
  free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  free(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept {
  free(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
  free(block);
}

// The link turns the calls of malloc, calloc and realloc in the benchmark's
// and the reference host's objects into calls of these.
extern "C" {
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);

void* __wrap_malloc(size_t size) {
  kvzdt::bench::malloc_calls.fetch_add(1, std::memory_order_relaxed);
  return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
  kvzdt::bench::malloc_calls.fetch_add(1, std::memory_order_relaxed);
  return __real_calloc(count, size);
}
// Counts one call even if the block is resized in place.
void* __wrap_realloc(void* block, size_t size) {
  kvzdt::bench::malloc_calls.fetch_add(1, std::memory_order_relaxed);
  return __real_realloc(block, size);
}
}
