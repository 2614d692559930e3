#include "bench/counted_runs.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <valgrind/callgrind.h>

namespace kvzdt::bench {
namespace {

// For callgrind: the counted loop, after a warm-up outside the count (lazy
// binding, first-touch of tables), bracketed by a zeroing and a dump of the
// statistics under the name "RENDERER CASE". Templated on the renderer so that
// the count holds the sweep, one call and the renderer, as the timed loops do.
template <class Render>
__attribute__((noinline)) void counted_loop(Render render, value_unit kind, int32_t values) {
  value_sweep sweep(kind, full_range);
  char field[field_room];
  for (int32_t i = 0; i < values; ++i) {
    render(sweep.next(), field);
    benchmark::DoNotOptimize(field);
  }
}

template <class Render>
void count_one(const std::string& name, Render render, value_unit kind, int32_t values) {
  counted_loop(render, kind, values / 10 + 1);
  CALLGRIND_ZERO_STATS;
  counted_loop(render, kind, values);
  CALLGRIND_DUMP_STATS_AT(name.c_str());
}

}  // namespace

int count_instructions(module_path& path, std::vector<case_renderers>& all,
                       const std::string& renderer, int32_t values) {
  for (case_renderers& r : all) {
    const std::string name = renderer + " " + r.c->name;
    const value_unit kind = r.c->kind;
    path.routine_for(*r.c);
    if (renderer == "module" || renderer == "lean") {
      module_column* column = r.module.get();
      std::unique_ptr<lean_host> lean;
      if (renderer == "lean") lean = std::make_unique<lean_host>(path.host_for(*r.c));
      count_one(
          name, [column](double v, char* f) { column->render(v, f); }, kind, values);
    } else if (renderer == "direct") {
      count_one(name, r.direct, kind, values);
    } else if (renderer == "snprintf") {
      count_one(name, r.snprintf_fn, kind, values);
    } else if (renderer == "strftime_l" && r.strftime_r) {
      const strftime_renderer* s = r.strftime_r;
      count_one(
          name, [s](double v, char* f) { render_strftime(s, v, f); }, kind, values);
    } else if (renderer == "icu" && r.icu_r) {
      const icu_renderer* i = r.icu_r;
      count_one(
          name, [i](double v, char* f) { render_icu(i, v, f); }, kind, values);
    } else {
      printf("%s: unavailable\n", name.c_str());
    }
  }
  return 0;
}

}  // namespace kvzdt::bench
