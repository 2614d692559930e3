// Scaling under threads: every case rendered by 1, 2, 4 and 8 threads at once,
// each in a task of its own, through the reference host (threads/<case>) and
// the lean host (threads_lean/<case>), in items per second of real time.
#pragma once

#include "bench/module_path.h"

namespace kvzdt::bench {

// Registered after every other benchmark: once two threads have called the
// reference host, it no longer checks the use flags (see service_ledger.h).
void register_thread_benchmarks(module_path& path);

}  // namespace kvzdt::bench
