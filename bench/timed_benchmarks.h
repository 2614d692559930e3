// The timed benchmarks: every renderer of every case over the full day range,
// and the module over bands of years, widths and counts of values.
#pragma once

#include "bench/module_path.h"

namespace kvzdt::bench {

// quick: the count sweep only to 1e4 values.
void register_benchmarks(module_path& path, bool quick);

}  // namespace kvzdt::bench
