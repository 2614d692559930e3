// Renderings that reach every routine on every path (words, the time, missing
// values, the day range and the conversion failure, whose path swaps the
// caller's value around the host's call), for the tests that render from
// several threads and compare with one thread.
#pragma once

#include <stdint.h>

#include <cmath>
#include <vector>

#include "contract/records.h"
#include "host/field_probe.h"
#include "tests/support/routine_checks.h"
#include "tests/support/session.h"

namespace kvzdt::test {

struct RenderJob {
  int32_t routine;
  double value;
  int32_t width;
  int32_t decimals;
};

// The day the host is set to refuse (fail_conversion_for) for these jobs.
inline double failing_job_day() {
  return day_of(1999, 12, 31);
}

// Widths 0 to 40 in steps of 3 (decimals width % 5) over edge and ordinary
// values of every routine.
inline std::vector<RenderJob> thread_jobs() {
  std::vector<RenderJob> jobs;
  for (int32_t r = 0; r < routine_count; ++r) {
    const double scale = r == format_afrdfdt ? 86400.0 : 1.0;
    const double values[] = {day_of(2004, 9, 23) * scale + (scale > 1 ? 86399.6 : 0),
                             day_of(1582, 10, 15) * scale,
                             day_of(20000, 1, 1) * scale,
                             march_5_2004 * scale + (scale > 1 ? 5.996 : 0),
                             std::nan(""),
                             -138054.5 * scale,
                             failing_job_day() * scale};
    for (double value : values) {
      for (int32_t width = 0; width <= 40; width += 3) jobs.push_back({r, value, width, width % 5});
    }
  }
  return jobs;
}

// Each job rendered once, starting at job `first` and wrapping round.
inline std::vector<host::RenderedField> render_jobs(const std::vector<format_routine>& routines,
                                                    const std::vector<RenderJob>& jobs,
                                                    size_t first) {
  std::vector<host::RenderedField> fields(jobs.size());
  for (size_t n = 0; n < jobs.size(); ++n) {
    const size_t i = (first + n) % jobs.size();  // each thread starts elsewhere
    const RenderJob& job = jobs[i];
    fields[i] = host::render_field(routines[job.routine], job.value, job.width, job.decimals);
  }
  return fields;
}

inline bool same(const host::RenderedField& a, const host::RenderedField& b) {
  return a.field == b.field && a.status == b.status && a.output_length == b.output_length &&
         a.guards_intact && b.guards_intact && a.value_intact && b.value_intact;
}

}  // namespace kvzdt::test
