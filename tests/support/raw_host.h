// The reference host's blocks read at raw byte offsets, the way a module that
// never saw our headers reads them, its service entries reached as the module
// reaches them, and a fixture with an active host.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <cstring>

#include "host/reference_host.h"
#include "contract/host_interface.h"

namespace kvzdt::test {

inline uint32_t word_at(const void* block, size_t offset) {
  uint32_t word;
  std::memcpy(&word, static_cast<const char*>(block) + offset, sizeof word);
  return word;
}

inline const void* pointer_at(const void* block, size_t offset) {
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(word_at(block, offset)));
}

inline uint64_t bits_of(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The language_settings walk as the module makes it: the candidate of each
// node, until one is found. Counts the empty candidates passed.
inline const void* walk_settings(const void* host_context, int* empty_candidates) {
  const void* main_task = pointer_at(host_context, 16);
  const void* block_b = pointer_at(pointer_at(main_task, 144), 12);
  *empty_candidates = 0;
  for (const void* node = pointer_at(block_b, 16); node;) {
    const void* entry = pointer_at(node, 16);
    if (!entry) return nullptr;
    const void* candidate = pointer_at(pointer_at(pointer_at(entry, 28), 60), 56);
    if (candidate) return candidate;
    ++*empty_candidates;
    node = pointer_at(entry, 8);
  }
  return nullptr;
}

inline const void* anchor_cell_of(const void* task) {
  return static_cast<const char*>(pointer_at(pointer_at(task, 40), 48)) + 92;
}

// A service entry, after setting its family's use flag as the module does.
template <typename Fn>
Fn service(host_context* context, service_id id, bool set_flag = true) {
  if (set_flag) context->family_use_flags[id.family] = 1;
  return reinterpret_cast<Fn>(context->service_families[id.family][id.slot]);
}

class HostTest : public ::testing::Test {
 protected:
  HostTest() { host_.activate(); }
  host_context* context() { return host_.context(); }

  template <typename Fn>
  Fn entry(service_id id) {
    return service<Fn>(context(), id);
  }

  host::ReferenceHost host_;
};

}  // namespace kvzdt::test
