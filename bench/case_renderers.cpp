/*
 * Builds one entry per case, holding the module's column beside the renderers it is compared with,
 * and picks one of them by name as a single callable.
 */
#include "bench/case_renderers.h"

namespace kvzdt::bench {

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

std::function<void(double, char*)> renderer_named(const std::string& name, case_renderers& r) {
  // Holds r by reference, so the entry must outlive the returned function.
  if (name == "module") return [&r](double v, char* f) { r.module->render(v, f); };
  if (name == "direct") return r.direct;
  if (name == "snprintf") return r.snprintf_fn;
  // A null renderer falls through to the empty function, which print_samples tests for.
  if (name == "strftime_l" && r.strftime_r) {
    return [s = r.strftime_r](double v, char* f) { render_strftime(s, v, f); };
  }
  if (name == "icu" && r.icu_r) return [i = r.icu_r](double v, char* f) { render_icu(i, v, f); };
  return {};
}

}  // namespace kvzdt::bench
