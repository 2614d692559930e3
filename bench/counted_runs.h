// The counted runs for callgrind (bench/instructions.sh).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "bench/case_renderers.h"

namespace kvzdt::bench {

// Runs `renderer` over every case, `values` values each, with the statistics
// zeroed before and dumped after each case's loop under "RENDERER CASE".
int count_instructions(module_path& path, std::vector<case_renderers>& all,
                       const std::string& renderer, int32_t values);

}  // namespace kvzdt::bench
