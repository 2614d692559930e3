#include "bench/checks.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench/allocation_count.h"
#include "contract/host_interface.h"

namespace kvzdt::bench {
namespace {

// Values beside the sweep where a renderer is most likely to part from the
// module: the bounds of the day range, the years 9999 and 10000, negative
// datetimes, a time that rounds up to 24:00:00.
std::vector<double> edge_values(value_unit kind) {
  const double days[] = {-138054, -138053, -1, 0, 1, 3, 12482, 2936549, 2936550, 6589334, 6589335};
  std::vector<double> values;
  for (double d : days) {
    if (kind == value_unit::days) {
      values.push_back(d);
    } else {
      for (double tod : {0.0, 0.5, 59.5, 3599.5, 37230.125, 86399.375, 86399.5, 86399.875}) {
        values.push_back(d * 86400.0 + tod);
      }
    }
  }
  if (kind == value_unit::seconds) values.insert(values.end(), {-1.0, -0.5, -86400.5});
  return values;
}

}  // namespace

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
      const double v = r.c->kind == value_unit::days ? day : day * 86400.0 + 37230.125;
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

}  // namespace kvzdt::bench
