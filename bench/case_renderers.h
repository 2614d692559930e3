// The renderers of every case behind one call shape, for the checks, the
// samples and the counted runs, and the lean host.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/cases.h"
#include "bench/module_path.h"
#include "bench/renderers.h"

namespace kvzdt::bench {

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

// One entry per case, in the order of all_cases().
std::vector<case_renderers> make_renderers(module_path& path);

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
std::function<void(double, char*)> renderer_named(const std::string& name, case_renderers& r);

}  // namespace kvzdt::bench
