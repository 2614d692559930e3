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
#include <valgrind/callgrind.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/cases.h"
#include "bench/module_path.h"
#include "bench/renderers.h"
#include "module/host_interface.h"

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

// Every renderer of one case behind one call shape, for the checks, the
// samples and the counted runs (the timed loops call each kind directly).
struct case_renderers {
  const bench_case* c;
  std::unique_ptr<module_column> module;
  plain_renderer direct;
  plain_renderer snprintf_fn;
  const strftime_renderer* strftime_r;
  const icu_renderer* icu_r;
};

std::vector<case_renderers> make_renderers(module_path& path) {
  std::vector<case_renderers> all;
  for (const bench_case& c : all_cases()) {
    all.push_back(
        {&c, std::make_unique<module_column>(path.routine_for(c), c.width, c.decimals, field_room),
         direct_renderer(c.id), snprintf_renderer(c.id), make_strftime_renderer(c.id),
         make_icu_renderer(c.id)});
  }
  return all;
}

// The lean host: the reference host serving without its per-call bookkeeping
// (call counting, use-flag checks), as a host that does only its services.
class lean_host {
 public:
  explicit lean_host(host::ReferenceHost& host) : host_(host) { host_.set_bookkeeping(false); }
  ~lean_host() { host_.set_bookkeeping(true); }
  lean_host(const lean_host&) = delete;
  lean_host& operator=(const lean_host&) = delete;

 private:
  host::ReferenceHost& host_;
};

// A renderer by its name, or an empty function when this one is unavailable.
std::function<void(double, char*)> renderer_named(const std::string& name, case_renderers& r) {
  if (name == "module") return [&r](double v, char* f) { r.module->render(v, f); };
  if (name == "direct") return r.direct;
  if (name == "snprintf") return r.snprintf_fn;
  if (name == "strftime_l" && r.strftime_r) {
    return [s = r.strftime_r](double v, char* f) { render_strftime(s, v, f); };
  }
  if (name == "icu" && r.icu_r) return [i = r.icu_r](double v, char* f) { render_icu(i, v, f); };
  return {};
}

// Values beside the sweep where a renderer is most likely to part from the
// module: the bounds of the day range, the years 9999 and 10000, negative
// datetimes, a time that rounds up to 24:00:00.
std::vector<double> edge_values(value_kind kind) {
  const double days[] = {-138054, -138053, -1, 0, 1, 3, 12482, 2936549, 2936550, 6589334, 6589335};
  std::vector<double> values;
  for (double d : days) {
    if (kind == value_kind::days) {
      values.push_back(d);
    } else {
      for (double tod : {0.0, 0.5, 59.5, 3599.5, 37230.125, 86399.375, 86399.5, 86399.875}) {
        values.push_back(d * 86400.0 + tod);
      }
    }
  }
  if (kind == value_kind::seconds) values.insert(values.end(), {-1.0, -0.5, -86400.5});
  return values;
}

// The direct and snprintf renderers against the module, byte for byte.
bool check_bytes(module_path& path, std::vector<case_renderers>& all, int32_t sweep_values) {
  bool ok = true;
  for (case_renderers& r : all) {
    const bench_case& c = *r.c;
    path.routine_for(c);  // binds the case's host
    std::vector<double> values = edge_values(c.kind);
    value_sweep sweep(c.kind, full_range);
    for (int32_t i = 0; i < sweep_values; ++i) values.push_back(sweep.next());
    int mismatches = 0;
    for (double v : values) {
      char expected[field_room], direct[field_room], printed[field_room];
      const int32_t status = r.module->render(v, expected);
      r.direct(v, direct);
      r.snprintf_fn(v, printed);
      const bool same = status == 0 && r.module->call().output_length == c.width &&
                        memcmp(expected, direct, c.width) == 0 &&
                        memcmp(expected, printed, c.width) == 0;
      if (!same && mismatches++ < 5) {
        fprintf(
            stderr,
            "byte check %s value %.3f: module [%.*s] status %d, direct [%.*s], snprintf [%.*s]\n",
            c.name, v, c.width, expected, status, c.width, direct, c.width, printed);
      }
    }
    if (mismatches) ok = false;
  }
  printf("byte check: %s for %d sweep values and the edge values of each case\n",
         ok ? "module, direct and snprintf give the same bytes" : "MISMATCH", sweep_values);
  return ok;
}

// A million renders per case through the full path: no allocator call of any
// kind, the host's two allocators included.
bool check_no_allocation(module_path& path, std::vector<case_renderers>& all, int32_t renders) {
  // The counters must see an allocation, or their silence would prove nothing.
  const allocation_counts start = allocations_so_far();
  int* object = new int(0);
  benchmark::DoNotOptimize(object);  // a new and delete in pairs may be left out
  delete object;
  void* block = malloc(1);
  benchmark::DoNotOptimize(block);
  free(block);
  const allocation_counts seen = allocations_so_far();
  if (seen.operator_new != start.operator_new + 1 ||
      seen.malloc_family != start.malloc_family + 1) {
    printf("allocation check: the counters do not see allocations\n");
    return false;
  }
  bool ok = true;
  for (case_renderers& r : all) {
    const bench_case& c = *r.c;
    path.routine_for(c);
    host::ReferenceHost& host = path.host_for(c);
    host.task_allocator().reset_counts();
    host.result_allocator().reset_counts();
    value_sweep sweep(c.kind, full_range);
    char field[field_room];
    const allocation_counts before = allocations_so_far();
    for (int32_t i = 0; i < renders; ++i) {
      r.module->render(sweep.next(), field);
      benchmark::DoNotOptimize(field);
    }
    const allocation_counts after = allocations_so_far();
    const int64_t news = after.operator_new - before.operator_new;
    const int64_t mallocs = after.malloc_family - before.malloc_family;
    const int task = host.task_allocator().calls(), result = host.result_allocator().calls();
    if (news || mallocs || task || result) {
      ok = false;
      printf(
          "allocation check %s: operator new %lld, malloc %lld, task allocator %d, result "
          "allocator %d\n",
          c.name, static_cast<long long>(news), static_cast<long long>(mallocs), task, result);
    }
  }
  printf(
      "allocation check: %s in %d renders per case (operator new, malloc/calloc/realloc, "
      "task and result allocators)\n",
      ok ? "no allocator call" : "ALLOCATIONS", renders);
  return ok;
}

// How many host services one value costs each case (the call structure the
// module follows), counted by the reference host over a thousand values.
void print_host_calls(module_path& path, std::vector<case_renderers>& all) {
  const service_id services[] = {
      service_get_message_text, service_date_integer,   service_date_to_ymd,
      service_datetime_to_date, service_time_of_day,    service_hour_of_time,
      service_minute_of_time,   service_second_of_time, service_get_current_task,
      service_report_fatal,     service_render_missing, service_render_number};
  constexpr int32_t values = 1000;
  printf("host calls per value:");
  for (case_renderers& r : all) {
    path.routine_for(*r.c);
    host::ReferenceHost& host = path.host_for(*r.c);
    host.reset_service_counts();
    value_sweep sweep(r.c->kind, full_range);
    char field[field_room];
    for (int32_t i = 0; i < values; ++i) r.module->render(sweep.next(), field);
    int64_t calls = 0;
    for (const service_id& s : services) calls += host.service_calls(s);
    printf(" %s %.1f", r.c->name, static_cast<double>(calls) / values);
  }
  printf("\n");
}

// Each renderer's text for 5 March 2004 (10:20:30.125) and a five-digit year.
void print_samples(module_path& path, std::vector<case_renderers>& all) {
  const char* names[] = {"module", "direct", "snprintf", "strftime_l", "icu"};
  for (const double day : {16135.0, 4000000.0}) {
    printf("\nday count %.0f:\n%-10s", day, "case");
    for (const char* n : names) printf(" | %-26s", n);
    printf("\n");
    for (case_renderers& r : all) {
      path.routine_for(*r.c);
      const double v = r.c->kind == value_kind::days ? day : day * 86400.0 + 37230.125;
      printf("%-10s", r.c->name);
      for (const char* n : names) {
        auto render = renderer_named(n, r);
        char field[field_room];
        if (!render) {
          printf(" | %-26s", "(unavailable)");
          continue;
        }
        render(v, field);
        printf(" | [%.*s]%*s", r.c->width, field, 24 - r.c->width > 0 ? 24 - r.c->width : 0, "");
      }
      printf("\n");
    }
  }
}

// For callgrind: the counted loop, after a warm-up outside the count (lazy
// binding, first-touch of tables), bracketed by a zeroing and a dump of the
// statistics under the name "RENDERER CASE". Templated on the renderer so that
// the count holds the sweep, one call and the renderer, as the timed loops do.
template <class Render>
__attribute__((noinline)) void counted_loop(Render render, value_kind kind, int32_t values) {
  value_sweep sweep(kind, full_range);
  char field[field_room];
  for (int32_t i = 0; i < values; ++i) {
    render(sweep.next(), field);
    benchmark::DoNotOptimize(field);
  }
}

template <class Render>
void count_one(const std::string& name, Render render, value_kind kind, int32_t values) {
  counted_loop(render, kind, values / 10 + 1);
  CALLGRIND_ZERO_STATS;
  counted_loop(render, kind, values);
  CALLGRIND_DUMP_STATS_AT(name.c_str());
}

int count_instructions(module_path& path, std::vector<case_renderers>& all,
                       const std::string& renderer, int32_t values) {
  for (case_renderers& r : all) {
    const std::string name = renderer + " " + r.c->name;
    const value_kind kind = r.c->kind;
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

// --- Timed benchmarks ----------------------------------------------------------

template <class Render>
void sweep_values(benchmark::State& state, value_kind kind, const day_band& band, Render render) {
  value_sweep sweep(kind, band);
  char field[field_room];
  for (auto _ : state) {
    render(sweep.next(), field);
    benchmark::DoNotOptimize(field);
  }
  state.SetItemsProcessed(state.iterations());
}

void register_benchmarks(module_path& path, const options& o) {
  module_path* p = &path;
  for (const bench_case& c : all_cases()) {
    const bench_case* cp = &c;
    const std::string name = c.name;

    benchmark::RegisterBenchmark(("module/" + name).c_str(), [p, cp](benchmark::State& state) {
      module_column column(p->routine_for(*cp), cp->width, cp->decimals, field_room);
      sweep_values(state, cp->kind, full_range,
                   [&column](double v, char* f) { column.render(v, f); });
    });
    benchmark::RegisterBenchmark(("lean/" + name).c_str(), [p, cp](benchmark::State& state) {
      module_column column(p->routine_for(*cp), cp->width, cp->decimals, field_room);
      lean_host lean(p->host_for(*cp));
      sweep_values(state, cp->kind, full_range,
                   [&column](double v, char* f) { column.render(v, f); });
    });
    const plain_renderer direct = direct_renderer(c.id);
    benchmark::RegisterBenchmark(("direct/" + name).c_str(), [cp, direct](benchmark::State& state) {
      sweep_values(state, cp->kind, full_range, direct);
    });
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
    const bench_case* cp = &c;
    benchmark::RegisterBenchmark(
        ("module_count/" + std::string(c.name)).c_str(),
        [p, cp](benchmark::State& state) {
          module_column column(p->routine_for(*cp), cp->width, cp->decimals, field_room);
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
          state.counters["per_value"] = benchmark::Counter(
              static_cast<double>(n),
              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        })
        ->RangeMultiplier(10)
        ->Range(1000, o.quick ? 10000 : 10000000)
        ->Unit(benchmark::kMillisecond)
        ->Complexity(benchmark::oN);
  }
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
    print_host_calls(*path, renderers);
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  register_benchmarks(*path, o);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
