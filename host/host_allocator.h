// The allocators the host hands the module: zero-filled blocks, counted, and
// made to fail on request.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

#include "contract/host_interface.h"

namespace kvzdt::host {

// A zero-filling allocator that counts what it gives and can be made to fail.
class HostAllocator {
 public:
  HostAllocator();
  ~HostAllocator();
  HostAllocator(const HostAllocator&) = delete;
  HostAllocator& operator=(const HostAllocator&) = delete;

  allocator_object* object();           // what the host_context words point at
  int calls() const;                    // requests so far (failed ones included)
  std::vector<uint32_t> sizes() const;  // size of each request, in order
  std::vector<uint32_t> flags() const;  // flag word of each request
  void fail_from(int call_index);       // requests from this 0-based index on fail; -1: never
  void reset_counts();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvzdt::host
