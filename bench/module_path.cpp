/*
 * Loads the module once and serves it from two reference hosts that differ only in their catalog.
 * Opening asks for a routine list under each host and makes the tasks for threads, so later
 * lookups just pick from stored tables. The module works with one bound host at a time, so a
 * case's host must be bound before its routine runs.
 */
#include "bench/module_path.h"

#include "contract/language_area.h"
#include "host/catalog_file.h"
#include "host/module_loader.h"

namespace kvzdt::bench {

module_column::module_column(format_routine routine, int32_t width, int32_t decimals, int32_t room)
    : routine_(routine) {
  call_.width = width;
  call_.decimals = decimals;
  // The call points into this object, so a column must stay where it was built; render then only
  // has to store the next number.
  call_.value = &value_;
  call_.output_room = room;
}

struct module_path::state {
  std::unique_ptr<host::LoadedModule> module;
  std::unique_ptr<host::ReferenceHost> shipped_host;
  std::unique_ptr<host::ReferenceHost> dotted_host;
  const routine_list* shipped_routines = nullptr;
  const routine_list* dotted_routines = nullptr;
  host::ReferenceHost* bound = nullptr;
  task_block* shipped_tasks[thread_tasks] = {};
  task_block* dotted_tasks[thread_tasks] = {};
};

module_path::module_path() : state_(std::make_unique<state>()) {}
// Defaulted here because unique_ptr needs the complete state type to delete it.
module_path::~module_path() = default;

std::unique_ptr<module_path> module_path::open(std::string* error) {
  std::unique_ptr<module_path> path(new module_path());
  state& s = *path->state_;
  s.module = host::LoadedModule::open(host::default_module_path(), error);
  if (!s.module) return nullptr;

  host::Catalog shipped;
  host::CatalogError catalog_error;
  if (!host::read_catalog_file(host::default_catalog_path(), &shipped, &catalog_error)) {
    *error = catalog_error.to_string();
    return nullptr;
  }
  // Format 0 (record 0 of language 11) rendered by routine 9, widths 5 to 12.
  host::Catalog dotted = shipped;
  // Changes only the copy, which has to be taken before shipped is moved into its host.
  dotted.set(record_message(preferred_language, 0), "9 5 0 12 0 10 0 0");

  s.shipped_host = std::make_unique<host::ReferenceHost>(std::move(shipped));
  s.dotted_host = std::make_unique<host::ReferenceHost>(std::move(dotted));
  s.module->bind(*s.dotted_host);
  s.dotted_routines = s.module->request_routines();
  // Binding the shipped host last leaves the module in agreement with the bound pointer set below.
  s.module->bind(*s.shipped_host);
  s.shipped_routines = s.module->request_routines();
  s.bound = s.shipped_host.get();
  if (!s.shipped_routines || !s.dotted_routines) {
    *error = "request 2 answered no routine list";
    return nullptr;
  }
  for (int t = 0; t < thread_tasks; ++t) {
    s.shipped_tasks[t] = s.shipped_host->new_task();
    s.dotted_tasks[t] = s.dotted_host->new_task();
  }
  return path;
}

host::ReferenceHost& module_path::host_for(const bench_case& c) {
  return c.dotted_catalog ? *state_->dotted_host : *state_->shipped_host;
}

void module_path::bind_for(const bench_case& c) {
  state& s = *state_;
  host::ReferenceHost& wanted = host_for(c);
  // Cases sharing a host skip the rebind; this holds only while every bind also updates bound.
  if (s.bound != &wanted) {
    s.module->bind(wanted);
    s.bound = &wanted;
  }
}

format_routine module_path::routine_of(const bench_case& c) const {
  const routine_list* list = c.dotted_catalog ? state_->dotted_routines : state_->shipped_routines;
  // The dotted case has format 0, so it takes entry 0 of the dotted list.
  return list->routines[c.format];
}

format_routine module_path::routine_for(const bench_case& c) {
  bind_for(c);
  return routine_of(c);
}

task_block* module_path::thread_task(const bench_case& c, int thread) const {
  return (c.dotted_catalog ? state_->dotted_tasks : state_->shipped_tasks)[thread];
}

}  // namespace kvzdt::bench
