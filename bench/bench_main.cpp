// kvzdt_bench: the module's cost per value, side by side with what a user
// would otherwise pick.
//
// Before any timing the binary checks that its comparisons are sound: the
// direct and snprintf renderers give the module's bytes for a sweep of values
// (otherwise the floor would measure other work), and a million renders per
// case make no allocator call. Either failure ends it with status 1.
//
// Options of its own (the rest go to the benchmark library):
//   --kvzdt_quick              the count sweep only to 1e4 values (for CI)
//   --kvzdt_skip_checks        no byte or allocation check (for profiling)
//   --kvzdt_samples            print each renderer's text for two values and stop
//   --kvzdt_count=RENDERER     run RENDERER (module, lean, direct, snprintf,
//                              strftime_l, icu) over every case for callgrind and stop
//   --kvzdt_count_values=N     values per case in that run (default 20000)
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/case_renderers.h"
#include "bench/checks.h"
#include "bench/counted_runs.h"
#include "bench/parse_benchmarks.h"
#include "bench/thread_benchmarks.h"
#include "bench/timed_benchmarks.h"

namespace kvzdt::bench {
namespace {

struct options {
  bool quick = false;
  bool skip_checks = false;
  bool samples = false;
  std::string count_renderer;
  int32_t count_values = 20000;
};

// Takes this binary's own options out of argv; leaves the others in order.
options take_options(int* argc, char** argv) {
  options o;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const char* a = argv[i];
    if (strcmp(a, "--kvzdt_quick") == 0) {
      o.quick = true;
    } else if (strcmp(a, "--kvzdt_skip_checks") == 0) {
      o.skip_checks = true;
    } else if (strcmp(a, "--kvzdt_samples") == 0) {
      o.samples = true;
    } else if (strncmp(a, "--kvzdt_count=", 14) == 0) {
      o.count_renderer = a + 14;
    } else if (strncmp(a, "--kvzdt_count_values=", 21) == 0) {
      o.count_values = atoi(a + 21);
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return o;
}

}  // namespace
}  // namespace kvzdt::bench

int main(int argc, char** argv) {
  using namespace kvzdt::bench;
  const options o = take_options(&argc, argv);

  std::string error;
  std::unique_ptr<module_path> path = module_path::open(&error);
  if (!path) {
    fprintf(stderr, "kvzdt_bench: cannot set up the module path: %s\n", error.c_str());
    return 1;
  }
  std::vector<case_renderers> renderers = make_renderers(*path);
  if (!strftime_locale_available()) {
    printf(
        "strftime_l: the af_ZA.UTF-8 locale is not installed; its comparison is skipped "
        "(localedef -i af_ZA -f UTF-8 af_ZA.UTF-8)\n");
  }

  if (!o.count_renderer.empty()) {
    return count_instructions(*path, renderers, o.count_renderer, o.count_values);
  }
  if (o.samples) {
    print_samples(*path, renderers);
    return 0;
  }
  if (!o.skip_checks) {
    if (!check_bytes(*path, renderers, 200000)) return 1;
    if (!check_no_allocation(*path, renderers, 1000000)) return 1;
    if (!check_parsers(*path)) return 1;
    print_host_calls(*path, renderers);
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  register_benchmarks(*path, o.quick);
  register_parse_benchmarks(*path);
  register_thread_benchmarks(*path);  // last: see thread_benchmarks.h
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
