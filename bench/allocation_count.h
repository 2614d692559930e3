// Counts every allocation the process makes through operator new (all its
// forms, replaced here for the whole process) and through malloc, calloc and
// realloc called from the benchmark and the reference host (the link wraps
// those). The module imports nothing, so it can reach no allocator but the
// host's, which the host counts itself.
#pragma once

#include <stdint.h>

namespace kvzdt::bench {

struct allocation_counts {
  int64_t operator_new = 0;
  int64_t malloc_family = 0;
};

allocation_counts allocations_so_far();

}  // namespace kvzdt::bench
