#include "bench/thread_benchmarks.h"

#include <benchmark/benchmark.h>

#include <string>

#include "bench/case_renderers.h"

namespace kvzdt::bench {
namespace {

// One thread's share of a run: its column in its own task, through the
// reference host (threads/) or the lean host (threads_lean/). Thread 0 sets
// the host up before the loop and back after it: no thread renders before
// every thread has reached the loop, nor leaves it before all have finished.
// The other threads touch only what is their own before the loop.
void render_in_own_task(benchmark::State& state, module_path& path, const bench_case& c,
                        bool lean) {
  host::ReferenceHost& host = path.host_for(c);
  if (state.thread_index() == 0) {
    path.bind_for(c);
    if (lean) host.set_bookkeeping(false);
  }
  host.set_thread_task(path.thread_task(c, state.thread_index()));
  module_column column(path.routine_of(c), c.width, c.decimals, field_room);
  value_sweep sweep(c.kind, full_range);
  char field[field_room];
  for (auto _ : state) {
    column.render(sweep.next(), field);
    benchmark::DoNotOptimize(field);
  }
  state.SetItemsProcessed(state.iterations());
  host.clear_thread_task();
  if (state.thread_index() == 0 && lean) host.set_bookkeeping(true);
}

}  // namespace

void register_thread_benchmarks(module_path& path) {
  module_path* p = &path;
  struct family {
    const char* name;
    bool lean;
  };
  for (const family f : {family{"threads/", false}, family{"threads_lean/", true}}) {
    for (const bench_case& c : all_cases()) {
      const bench_case* cp = &c;
      const bool lean = f.lean;
      benchmark::RegisterBenchmark(
          (f.name + std::string(c.name)).c_str(),
          [p, cp, lean](benchmark::State& state) { render_in_own_task(state, *p, *cp, lean); })
          ->Threads(1)
          ->Threads(2)
          ->Threads(4)
          ->Threads(module_path::thread_tasks)
          ->UseRealTime();
    }
  }
}

}  // namespace kvzdt::bench
