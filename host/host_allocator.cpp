/*
 * Serves zero-filled blocks through a plain function entry that finds its C++ owner from the
 * object pointer it is passed. Requests are logged under a mutex, which the counters' readers take
 * too. Blocks stay owned here until the destructor frees them, so they must not be used after it
 * or freed elsewhere.
 */
#include "host/host_allocator.h"

#include <stddef.h>

#include <cstdlib>
#include <mutex>

#include "host/cdecl.h"

namespace kvzdt::host {

namespace {

// The allocator object the module is given, and the way back to its owner
// (a HostAllocator::Impl).
struct AllocatorCell {
  allocator_object object;
  void* owner;
};
// The entry casts the object pointer straight to the cell, which works only while object is the
// first member.
static_assert(offsetof(AllocatorCell, object) == 0);

}  // namespace

struct HostAllocator::Impl {
  AllocatorCell cell{};
  mutable std::mutex mutex;
  std::vector<void*> blocks;  // every block given, freed with the allocator
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> flags;
  int calls = 0;
  int fail_from = -1;

  static KVZDT_CDECL void* entry(void* object, uint32_t size, uint32_t flags);
  void* allocate(uint32_t size, uint32_t flags);
};

KVZDT_CDECL void* HostAllocator::Impl::entry(void* object, uint32_t size, uint32_t flags) {
  return static_cast<Impl*>(static_cast<AllocatorCell*>(object)->owner)->allocate(size, flags);
}

void* HostAllocator::Impl::allocate(uint32_t size, uint32_t flag_word) {
  std::lock_guard<std::mutex> lock(mutex);
  // Counted before the failure test, so refused requests use up an index too: with fail_from at 2,
  // calls 0 and 1 reach calloc and later ones get null.
  const int index = calls++;
  sizes.push_back(size);
  flags.push_back(flag_word);
  if (fail_from >= 0 && index >= fail_from) return nullptr;
  // A zero-byte request still gets a block of its own.
  void* block = std::calloc(size > 0 ? size : 1, 1);
  if (block) blocks.push_back(block);
  return block;
}

HostAllocator::HostAllocator() : impl_(std::make_unique<Impl>()) {
  impl_->cell.object.entry = &Impl::entry;
  impl_->cell.owner = impl_.get();
}

HostAllocator::~HostAllocator() {
  for (void* block : impl_->blocks) std::free(block);
}

allocator_object* HostAllocator::object() {
  return &impl_->cell.object;
}

int HostAllocator::calls() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->calls;
}

std::vector<uint32_t> HostAllocator::sizes() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->sizes;
}

std::vector<uint32_t> HostAllocator::flags() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->flags;
}

void HostAllocator::fail_from(int call_index) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->fail_from = call_index;
}

void HostAllocator::reset_counts() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // Numbering restarts but fail_from and the blocks stay, so a limit of 2 lets two more requests
  // through.
  impl_->calls = 0;
  impl_->sizes.clear();
  impl_->flags.clear();
}

}  // namespace kvzdt::host
