// The module against what a failing host or a busy host can do to it:
// allocators that fail at every site, and several threads rendering in one
// task. Every rendering goes through the routines the host obtained, with
// guard bytes around the field.
#include <gtest/gtest.h>
#include <stdint.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "contract/host_interface.h"
#include "contract/language_area.h"
#include "host/field_probe.h"
#include "tests/support/render_jobs.h"
#include "tests/support/routine_checks.h"
#include "tests/support/session.h"

namespace kvzdt::test {
namespace {

// --- Failing allocators ------------------------------------------------------------------

enum class Site { request, routine };

struct AllocationCase {
  const char* name;
  Site site;
  int32_t request_or_routine;
  bool task_allocator;  // else the result allocator
  int fail_from;        // 0: the anchor (or the list), 1: the area
  int32_t detail;
};

std::vector<AllocationCase> allocation_cases() {
  std::vector<AllocationCase> cases = {
      {"request 1, anchor", Site::request, 1, true, 0, fatal_detail_task_allocator},
      {"request 1, area", Site::request, 1, true, 1, fatal_detail_task_allocator},
      {"request 2, anchor", Site::request, 2, true, 0, fatal_detail_task_allocator},
      {"request 2, area", Site::request, 2, true, 1, fatal_detail_task_allocator},
      {"request 0, area", Site::request, 0, true, 1, fatal_detail_task_allocator},
      {"request 1, descriptor list", Site::request, 1, false, 0, fatal_detail_result_allocator},
      {"request 2, routine list", Site::request, 2, false, 0, fatal_detail_result_allocator},
  };
  for (int32_t r = 0; r < routine_count; ++r) {
    cases.push_back({"routine, anchor", Site::routine, r, true, 0, fatal_detail_task_allocator});
    cases.push_back({"routine, area", Site::routine, r, true, 1, fatal_detail_task_allocator});
  }
  return cases;
}

// Every allocation site with its allocator failing, under a host whose
// report_fatal comes back: the one report carries the site's numbers, nothing
// more is asked of any allocator, nothing is stored in the task's blocks past
// what was obtained, no list is answered and no field is written. Once the
// allocator gives again, the same call completes.
TEST(HostileCatalog, EveryAllocationSiteReportsFatalAndWritesNothingElse) {
  for (const AllocationCase& c : allocation_cases()) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.request_or_routine));
    Session session;  // routines from the main task; the failing calls run in a new task
    host::ReferenceHost& host = session.host();
    const format_routine routine = session.routine_at(c.request_or_routine % routine_count);
    task_block* task = host.new_task();
    host.set_current_task(task);
    host.on_fatal([](int32_t, int32_t) {});
    if (!c.task_allocator) session.module().dispatch(3);  // the area exists; the list fails
    host::HostAllocator& failing =
        c.task_allocator ? host.task_allocator() : host.result_allocator();
    host.task_allocator().reset_counts();
    host.result_allocator().reset_counts();
    failing.fail_from(c.fail_from);

    const double value =
        c.request_or_routine == format_afrdfdt ? seconds_of(2004, 3, 5, 10, 20, 30) : march_5_2004;
    host::RenderedField field;
    if (c.site == Site::request) {
      EXPECT_EQ(session.module().dispatch(c.request_or_routine), nullptr);
    } else {
      field = host::render_field(routine, value, 12);
      EXPECT_EQ(field.field, std::string(12, '~')) << "the field was written";
      EXPECT_TRUE(field.guards_intact);
      EXPECT_TRUE(field.value_intact);
    }
    ASSERT_EQ(host.fatal_reports().size(), 1u);
    EXPECT_EQ(host.fatal_reports()[0].code, fatal_allocation);
    EXPECT_EQ(host.fatal_reports()[0].detail, c.detail);
    EXPECT_EQ(failing.calls(), c.fail_from + 1) << "asked again after the failure";
    if (c.task_allocator) {
      EXPECT_EQ(host.result_allocator().calls(), 0);
      language_anchor* anchor = host.anchor_of(task);
      EXPECT_EQ(anchor != nullptr, c.fail_from == 1);
      if (anchor) {
        for (int32_t slot = 0; slot < 22; ++slot) EXPECT_EQ(anchor->slots[slot], nullptr);
      }
    }

    failing.fail_from(-1);
    if (c.site == Site::request) {
      EXPECT_NE(session.module().dispatch(c.request_or_routine == 0 ? 1 : c.request_or_routine),
                nullptr);
    } else {
      field = host::render_field(routine, value, 12);
      host.set_current_task(host.main_task());
      EXPECT_EQ(field.field, host::render_field(routine, value, 12).field);
    }
    EXPECT_EQ(host.fatal_reports().size(), 1u);
  }
}

// --- Threads -----------------------------------------------------------------------------

// Several threads rendering in one task at once give the same bytes as one
// thread alone: the routines write only their own fields.
TEST(HostileCatalog, ThreadsRenderingInOneTaskGiveTheBytesOfOneThread) {
  Session session;
  session.host().fail_conversion_for(failing_job_day());
  std::vector<format_routine> routines;
  for (int32_t r = 0; r < routine_count; ++r) routines.push_back(session.routine_at(r));
  const std::vector<RenderJob> jobs = thread_jobs();
  const std::vector<host::RenderedField> alone = render_jobs(routines, jobs, 0);
  for (const host::RenderedField& field : alone) ASSERT_TRUE(field.guards_intact);

  constexpr int thread_count = 8;
  constexpr int rounds = 20;
  std::vector<int> differences(thread_count, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < rounds; ++round) {
        const std::vector<host::RenderedField> fields =
            render_jobs(routines, jobs, static_cast<size_t>(t * 97 + round * 13));
        for (size_t i = 0; i < jobs.size(); ++i)
          differences[t] += same(fields[i], alone[i]) ? 0 : 1;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < thread_count; ++t) EXPECT_EQ(differences[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace kvzdt::test
