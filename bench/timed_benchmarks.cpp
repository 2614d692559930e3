/*
 * Registers the timed benchmarks: each renderer of a case over the full range, then the module
 * alone by band of years, by field width and by number of values. Registration only captures
 * pointers and renderers; a module column is built inside the benchmark body, before its timed
 * loop. Most bodies pass their renderer to sweep_values, which owns the loop, while the count
 * benchmarks run their own so that one iteration covers many values.
 */
#include "bench/timed_benchmarks.h"

#include <benchmark/benchmark.h>

#include <string>

#include "bench/case_renderers.h"

namespace kvzdt::bench {
namespace {

// Renders one value per iteration into a reused buffer. Render is a template parameter, so both
// the plain function pointers and the capturing lambdas fit.
template <class Render>
void sweep_values(benchmark::State& state, value_unit kind, const day_band& band, Render render) {
  value_sweep sweep(kind, band);
  char field[field_room];
  for (auto _ : state) {
    // The sweep's next() is inside the timed loop, so every renderer's figure includes the same
    // cost for it.
    render(sweep.next(), field);
    // Makes the compiler treat the buffer as used; otherwise it could drop the writes of an
    // inlined renderer.
    benchmark::DoNotOptimize(field);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// The bodies run after this function has returned and keep pointers to path, the cases and the
// bands, so all of these must outlive the benchmark run.
void register_benchmarks(module_path& path, bool quick) {
  module_path* p = &path;
  for (const bench_case& c : all_cases()) {
    const bench_case* cp = &c;
    const std::string name = c.name;

    benchmark::RegisterBenchmark(("module/" + name).c_str(), [p, cp](benchmark::State& state) {
      module_column column(p->routine_for(*cp), cp->width, cp->decimals, field_room);
      // Capturing the column by reference is enough, because sweep_values returns before the
      // column goes out of scope.
      sweep_values(state, cp->kind, full_range,
                   [&column](double v, char* f) { column.render(v, f); });
    });
    benchmark::RegisterBenchmark(("lean/" + name).c_str(), [p, cp](benchmark::State& state) {
      module_column column(p->routine_for(*cp), cp->width, cp->decimals, field_room);
      // Declared after the column and held in a named variable, so it lasts for the whole sweep
      // and is destroyed before the column.
      lean_host lean(p->host_for(*cp));
      sweep_values(state, cp->kind, full_range,
                   [&column](double v, char* f) { column.render(v, f); });
    });
    const plain_renderer direct = direct_renderer(c.id);
    benchmark::RegisterBenchmark(("direct/" + name).c_str(), [cp, direct](benchmark::State& state) {
      sweep_values(state, cp->kind, full_range, direct);
    });
    // Made once here and shared by every run of the benchmark. A null renderer registers nothing,
    // so the case is simply absent from the results.
    if (const strftime_renderer* s = make_strftime_renderer(c.id)) {
      benchmark::RegisterBenchmark(
          ("strftime_l/" + name).c_str(), [cp, s](benchmark::State& state) {
            sweep_values(state, cp->kind, full_range,
                         [s](double v, char* f) { render_strftime(s, v, f); });
          });
    }
    if (const icu_renderer* i = make_icu_renderer(c.id)) {
      benchmark::RegisterBenchmark(("icu/" + name).c_str(), [cp, i](benchmark::State& state) {
        sweep_values(state, cp->kind, full_range, [i](double v, char* f) { render_icu(i, v, f); });
      });
    }
    const plain_renderer printed = snprintf_renderer(c.id);
    benchmark::RegisterBenchmark(("snprintf/" + name).c_str(),
                                 [cp, printed](benchmark::State& state) {
                                   sweep_values(state, cp->kind, full_range, printed);
                                 });
  }

  // Flat across the day range: the same case in each band.
  for (const bench_case& c : all_cases()) {
    for (const day_band& band : range_bands()) {
      const bench_case* cp = &c;
      const day_band* bp = &band;
      benchmark::RegisterBenchmark(
          ("module_band/" + std::string(c.name) + "/" + band.name).c_str(),
          [p, cp, bp](benchmark::State& state) {
            module_column column(p->routine_for(*cp), cp->width, cp->decimals, field_room);
            sweep_values(state, cp->kind, *bp,
                         [&column](double v, char* f) { column.render(v, f); });
          });
    }
  }

  // Flat across the widths: the catalog's smallest, default and largest.
  for (const bench_case& c : all_cases()) {
    // Each width is added only if it differs from the one before it, so no benchmark name appears
    // twice: limits 5 and 9 with a default of 9 give w5 and w9.
    std::vector<int32_t> widths{c.min_width};
    if (c.width != c.min_width) widths.push_back(c.width);
    if (c.max_width != c.width) widths.push_back(c.max_width);
    for (const int32_t width : widths) {
      const bench_case* cp = &c;
      benchmark::RegisterBenchmark(
          ("module_width/" + std::string(c.name) + "/w" + std::to_string(width)).c_str(),
          [p, cp, width](benchmark::State& state) {
            module_column column(p->routine_for(*cp), width, cp->decimals, field_room);
            sweep_values(state, cp->kind, full_range,
                         [&column](double v, char* f) { column.render(v, f); });
          });
    }
  }

  // Linear in the number of values: one iteration renders N values.
  for (const bench_case& c : all_cases()) {
    // With quick the counts are 1000 and 10000; otherwise they go on in powers of ten to 10000000.
    // The measured times are then fitted to a linear cost.
    const bench_case* cp = &c;
    benchmark::RegisterBenchmark(
        ("module_count/" + std::string(c.name)).c_str(),
        [p, cp](benchmark::State& state) {
          module_column column(p->routine_for(*cp), cp->width, cp->decimals, field_room);
          // Created once per run, so the sweep carries on from one iteration to the next instead
          // of starting again.
          value_sweep sweep(cp->kind, full_range);
          const int64_t n = state.range(0);
          char field[field_room];
          for (auto _ : state) {
            for (int64_t i = 0; i < n; ++i) {
              column.render(sweep.next(), field);
              benchmark::DoNotOptimize(field);
            }
          }
          state.SetComplexityN(n);
          // The rate flag makes this n times the iterations divided by the time, and kInvert turns
          // it into seconds per value: 1000 values in 50 microseconds show as 50 nanoseconds.
          state.counters["per_value"] = benchmark::Counter(
              static_cast<double>(n),
              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        })
        ->RangeMultiplier(10)
        ->Range(1000, quick ? 10000 : 10000000)
        ->Unit(benchmark::kMillisecond)
        ->Complexity(benchmark::oN);
  }
}

}  // namespace kvzdt::bench
