// The full path: the real module file loaded and bound to a reference host,
// request 2 made, and the host calling the routine it received for a format
// with a format_call it keeps for the column, as a host renders a column.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "bench/cases.h"
#include "contract/format_call.h"
#include "host/reference_host.h"

namespace kvzdt::bench {

// One format_call per column: only the value and the field change per value.
class module_column {
 public:
  module_column(format_routine routine, int32_t width, int32_t decimals, int32_t room);
  int32_t render(double value, char* field) {
    value_ = value;
    call_.output = field;
    return routine_(&call_);
  }
  const format_call& call() const { return call_; }

 private:
  format_routine routine_;
  format_call call_{};
  double value_ = 0;
};

class module_path {
 public:
  // Loads the module beside the executable and binds it to two hosts: one
  // with the shipped catalog, one whose catalog gives format 0 routine 9 (the
  // dotted numeric date). Null with *error set when something is missing.
  static std::unique_ptr<module_path> open(std::string* error);
  ~module_path();

  // Binds the host the case needs (the module keeps one host_context) and
  // returns the routine request 2 gave that host for the case's format.
  format_routine routine_for(const bench_case& c);
  host::ReferenceHost& host_for(const bench_case& c);

  // For threads that render side by side: bind_for binds the case's host
  // while no thread renders; routine_of then answers the routine without
  // binding, and thread_task a task of the case's host for each thread (0 to
  // thread_tasks - 1), made when the path opens and loaded by the first value
  // rendered in it.
  static constexpr int thread_tasks = 8;
  void bind_for(const bench_case& c);
  format_routine routine_of(const bench_case& c) const;
  task_block* thread_task(const bench_case& c, int thread) const;

 private:
  module_path();
  struct state;
  std::unique_ptr<state> state_;
};

}  // namespace kvzdt::bench
