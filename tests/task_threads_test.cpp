// Threads in tasks of their own, through the reference host's per-thread
// current task and catalog: eight threads load their tasks side by side from
// catalogs whose words and width records differ, render every routine over
// edge and ordinary values at several widths, switch tasks and load fresh ones
// while the others render, and every field, status and output_length must be
// what one thread alone renders in a task of the same catalog.
//
// KVZDT_TASK_THREADS_ROUNDS sets the rounds per thread (the race check runs a
// few under valgrind). KVZDT_TASK_THREADS_ONE_TASK=1 puts every thread in the
// main task instead, with the catalogs still differing: the comparison must
// then find mismatches (a control for the comparison, run by hand).
#include <gtest/gtest.h>
#include <stdint.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "contract/language_area.h"
#include "contract/records.h"
#include "host/field_probe.h"
#include "tests/support/render_jobs.h"
#include "tests/support/session.h"

namespace kvzdt::test {
namespace {

// Four ways to give a task its language: Afrikaans as shipped; English (the
// shipped catalog without language 11, so the loader falls back to language
// 0); other breaks, another separator and AFRDFDT's date part rendered by
// AFRDFDD; other words and joining texts of other lengths.
std::vector<host::Catalog> task_catalogs() {
  const host::Catalog& shipped = shipped_catalog();
  host::Catalog english = shipped;
  english.erase(record_message(preferred_language, 0));
  host::Catalog layouts = shipped;
  layouts.set(record_message(preferred_language, 1), "0 5 0 12 0 9 0 0");
  layouts.set(record_message(preferred_language, 3), "3 1 0 40 0 17 0 0 0 3 11 9 17");
  layouts.set(record_message(preferred_language, 4), "4 2 0 40 0 21 0 0 0 2 9 12 12 20 27");
  layouts.set(word_message(preferred_language, 5), "! ! ! ! ! ! !-");
  host::Catalog words = shipped;
  words.set(word_message(preferred_language, 1),
            "JANUARIE FEB MAART APRILMAAND MEI JUN JULIE AUG SEPTEMBER OKT NOVEMBERMAAND DES");
  words.set(word_message(preferred_language, 2), "jan fe mrt apr mei jun jul aug sep okt nov desm");
  words.set(word_message(preferred_language, 3), "Ma Dinsdag Wo Donderdagaand Vr Saterdag So");
  words.set(word_message(preferred_language, 4), "M D W DO V S SON");
  words.set(word_message(preferred_language, 5), "!, !. !, ! die ! van ! in !.");
  return {shipped, english, layouts, words};
}

const language_area* area_of(host::ReferenceHost& host, task_block* task) {
  language_anchor* anchor = host.anchor_of(task);
  return anchor ? anchor->slots[anchor_slot] : nullptr;
}

// What request 2 answered: the routine of each format.
std::vector<format_routine> routines_of(const routine_list* list) {
  if (!list) return {};
  return std::vector<format_routine>(list->routines, list->routines + format_count);
}

int rounds_per_thread() {
  const char* rounds = std::getenv("KVZDT_TASK_THREADS_ROUNDS");
  return rounds ? std::atoi(rounds) : 1000;
}

bool one_task_control() {
  const char* one = std::getenv("KVZDT_TASK_THREADS_ONE_TASK");
  return one && std::string(one) == "1";
}

// What each thread does besides rendering.
enum class Role {
  stays,     // one task for the whole run
  switches,  // two tasks of different catalogs, in turn, round by round
  loads,     // a fresh task every other round, with the next catalog
};

Role role_of(int thread) {
  if (thread < 2) return Role::stays;
  return thread < 6 ? Role::switches : Role::loads;
}

struct ThreadTally {
  int64_t compared = 0;
  int64_t mismatches = 0;
  int fresh_loads = 0;  // tasks loaded, the first ones included
  int switches = 0;
  std::string first_mismatch;
};

TEST(TaskThreads, EachThreadInItsOwnTaskRendersAsOneThreadAlone) {
  const std::vector<host::Catalog> catalogs = task_catalogs();
  const int setups = static_cast<int>(catalogs.size());
  Session session(catalogs[0], false);
  host::ReferenceHost& host = session.host();
  host::LoadedModule& module = session.module();
  host.fail_conversion_for(failing_job_day());
  const std::vector<RenderJob> jobs = thread_jobs();
  const bool one_task = one_task_control();

  // One thread alone: each catalog in a task of its own.
  std::vector<std::vector<host::RenderedField>> expected;
  std::vector<std::vector<format_routine>> expected_routines;
  std::vector<format_routine> routines;  // the module's, the same in every task
  std::vector<std::string> word_buffers;
  for (int s = 0; s < setups; ++s) {
    task_block* task = host.new_task();
    host.set_thread_task(task);
    host.set_thread_catalog(&catalogs[s]);
    expected_routines.push_back(routines_of(module.request_routines()));
    const language_area* area = area_of(host, task);
    ASSERT_NE(area, nullptr);
    const std::string words(reinterpret_cast<const char*>(area->word_buffer), word_buffer_size);
    for (int earlier = 0; earlier < s; ++earlier)
      EXPECT_NE(words, word_buffers[earlier]) << "catalogs " << earlier << " and " << s;
    word_buffers.push_back(words);
    if (s == 0) routines.assign(area->routine_table_copy, area->routine_table_copy + routine_count);
    expected.push_back(render_jobs(routines, jobs, 0));
    for (const host::RenderedField& field : expected.back()) ASSERT_TRUE(field.guards_intact);
  }
  host.clear_thread_task();
  host.set_thread_catalog(nullptr);
  // The catalogs must tell apart what the threads render.
  for (int s = 1; s < setups; ++s) {
    int differ = 0;
    for (size_t i = 0; i < jobs.size(); ++i) differ += same(expected[s][i], expected[0][i]) ? 0 : 1;
    EXPECT_GT(differ, 0) << "catalog " << s << " renders as catalog 0";
  }
  if (one_task) module.request_routines();  // the main task loaded before the threads start
  // The use flags as a host finds them once the module has called into each
  // family: set, so the threads only read them. (Cleared, each thread's first
  // call into a family would set its flag, a relaxed atomic store that the race
  // check's detector, which cannot tell it from a plain store, would report.)
  for (int family = 0; family < 256; ++family) host.context()->family_use_flags[family] = 1;

  constexpr int thread_count = 8;
  const int rounds = rounds_per_thread();
  std::vector<ThreadTally> tallies(thread_count);
  std::latch start(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&, t] {
      ThreadTally& tally = tallies[t];
      char storage[host::field_probe_storage(64)];
      host::FieldProbe probe(storage, sizeof storage);
      // Loads a task for catalog s on this thread; answers the task.
      auto load = [&](int s) {
        task_block* task = one_task ? host.main_task() : host.new_task();
        host.set_thread_task(task);
        host.set_thread_catalog(&catalogs[s]);
        const std::vector<format_routine> answered = routines_of(module.request_routines());
        if (answered != expected_routines[s]) {
          ++tally.mismatches;
          if (tally.first_mismatch.empty()) tally.first_mismatch = "request 2's routines";
        }
        ++tally.fresh_loads;
        return task;
      };
      const Role role = role_of(t);
      int setup = t % setups;
      start.arrive_and_wait();  // every thread loads at once
      task_block* task = load(setup);
      task_block* other_task = nullptr;
      int other_setup = (setup + 1) % setups;
      if (role == Role::switches) {
        other_task = load(other_setup);
        host.set_thread_task(task);
        host.set_thread_catalog(&catalogs[setup]);
      }
      for (int round = 0; round < rounds; ++round) {
        if (role == Role::switches && round > 0) {
          std::swap(task, other_task);
          std::swap(setup, other_setup);
          host.set_thread_task(task);
          ++tally.switches;
        } else if (role == Role::loads && round % 2 == 1) {
          setup = (setup + 1) % setups;
          task = load(setup);
        }
        const std::vector<host::RenderedField>& alone = expected[setup];
        const size_t first = static_cast<size_t>(t * 97 + round * 13);
        for (size_t n = 0; n < jobs.size(); ++n) {
          const size_t i = (first + n) % jobs.size();
          const RenderJob& job = jobs[i];
          const host::CallOutcome outcome =
              probe.call(routines[job.routine], job.value, job.width, job.decimals);
          const host::RenderedField& want = alone[i];
          ++tally.compared;
          if (probe.field() == want.field && outcome.status == want.status &&
              outcome.output_length == want.output_length && outcome.guards_intact &&
              outcome.value_intact)
            continue;
          ++tally.mismatches;
          if (tally.first_mismatch.empty()) {
            tally.first_mismatch = "catalog " + std::to_string(setup) + ", routine " +
                                   std::to_string(job.routine) + ", width " +
                                   std::to_string(job.width) + ": \"" + std::string(probe.field()) +
                                   "\" for \"" + want.field + "\"";
          }
        }
      }
      host.clear_thread_task();
      host.set_thread_catalog(nullptr);
    });
  }
  for (std::thread& thread : threads) thread.join();

  ThreadTally all;
  for (int t = 0; t < thread_count; ++t) {
    const ThreadTally& tally = tallies[t];
    EXPECT_EQ(tally.mismatches, 0) << "thread " << t << ", first: " << tally.first_mismatch;
    all.compared += tally.compared;
    all.mismatches += tally.mismatches;
    all.fresh_loads += tally.fresh_loads;
    all.switches += tally.switches;
  }
  std::printf(
      "task threads%s: %d threads, %lld outputs compared, %lld mismatches, %d loads, "
      "%d switches\n",
      one_task ? " (all in one task)" : "", thread_count, static_cast<long long>(all.compared),
      static_cast<long long>(all.mismatches), all.fresh_loads, all.switches);
  EXPECT_GT(all.switches, 0);
  EXPECT_GT(all.fresh_loads, thread_count);
}

}  // namespace
}  // namespace kvzdt::test
