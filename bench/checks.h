// What the binary checks and prints before any timing: the comparisons'
// bytes, the absence of allocations, the host calls per value, the samples.
#pragma once

#include <stdint.h>

#include <vector>

#include "bench/case_renderers.h"

namespace kvzdt::bench {

// The direct and snprintf renderers against the module, byte for byte, over
// the sweep and the edge values of every case.
bool check_bytes(module_path& path, std::vector<case_renderers>& all, int32_t sweep_values);

// `renders` renders per case through the full path: no allocator call of any
// kind, the host's two allocators included.
bool check_no_allocation(module_path& path, std::vector<case_renderers>& all, int32_t renders);

// How many host services one value costs each case.
void print_host_calls(module_path& path, std::vector<case_renderers>& all);

// Each renderer's text for 5 March 2004 (10:20:30.125) and a five-digit year.
void print_samples(module_path& path, std::vector<case_renderers>& all);

}  // namespace kvzdt::bench
