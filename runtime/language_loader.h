// Finding, creating and loading the current task's language_area.
#pragma once

#include <stdint.h>

#include "contract/language_area.h"
#include "runtime/host_access.h"

namespace kvzdt {

// Finding the current task and its anchor cell: inline, since every routine
// call takes this way to its area.

// The task named when get_current_task answers 0: the host's fallback task, or,
// without a fallback cell, the first word of the main task block. Null when
// the host has neither.
inline uintptr_t fallback_task_answer() {
  task_block** fallback = g_host->fallback_task_cell;
  if (fallback != nullptr) return reinterpret_cast<uintptr_t>(*fallback);
  const task_block* main = host_main_task();
  return main != nullptr ? reinterpret_cast<uintptr_t>(main->first_task) : no_current_task;
}

// get_current_task(1), with its two special answers resolved: 0 means the
// fallback task above, 1 the main task block. Null when no task can be named.
inline task_block* current_task() {
  uintptr_t answer = reinterpret_cast<uintptr_t>(host_get_current_task(1));
  // A task's own address, the common answer, in one test: the callers'
  // null test of the task then folds away.
  if (answer > main_task_answer) return reinterpret_cast<task_block*>(answer);
  if (answer == no_current_task) answer = fallback_task_answer();
  if (answer == main_task_answer) return host_main_task();
  return reinterpret_cast<task_block*>(answer);
}

// The cell holding the task's language_anchor pointer: task +40 -> +48 -> +92.
// Null when the task, or a block on the way, is absent.
inline language_anchor** anchor_cell(task_block* task) {
  if (task == nullptr || task->task_data == nullptr) return nullptr;
  language_links_block* links = task->task_data->language_links;
  return links != nullptr ? &links->anchor : nullptr;
}

// The current task's area, or null when the task has none yet.
inline language_area* find_language_area() {
  language_anchor** cell = anchor_cell(current_task());
  if (cell == nullptr || *cell == nullptr) return nullptr;
  return (*cell)->slots[anchor_slot];
}

// The current task's area, created (anchor and area) when absent, then loaded:
// language 11, or language 0 when that fails. Null only when an allocation
// failed and the host's report_fatal returned.
language_area* prepare_language_area();

}  // namespace kvzdt
