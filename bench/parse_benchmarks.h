// Reading fields back: kvzdt parse's reader beside strptime_l with af_ZA and
// ICU's SimpleDateFormat::parse with the locale "af", each reading texts its
// own side wrote for a sweep of days of four-digit years.
#pragma once

#include "bench/module_path.h"

namespace kvzdt::bench {

// The reader gives back the values of the module's texts (a datetime to the
// text's precision), and a million reads make no allocator call; prints what
// failed and returns false then. Also says how many texts the other parsers
// could not read.
bool check_parsers(module_path& path);

// parse_kvzdt/CASE, parse_strptime_l/CASE, parse_icu/CASE.
void register_parse_benchmarks(module_path& path);

}  // namespace kvzdt::bench
