// The module's one variable, the host_context, and what it reads from the
// host's blocks besides the services (whose calls are inline, in
// host_access.h).
#include "runtime/host_access.h"

namespace kvzdt {

host_context* g_host = nullptr;

void* host_allocate(allocator_object* allocator, uint32_t size) {
  if (allocator == nullptr) return nullptr;
  return allocator->entry(allocator, size, allocation_flags);
}

allocator_object* host_task_allocator() {
  const task_block* main = g_host->main_task;
  if (main == nullptr || main->system_data == nullptr) return nullptr;
  const host_resources_block* resources = main->system_data->resources;
  return resources != nullptr ? resources->task_allocator : nullptr;
}

allocator_object* host_result_allocator() {
  return g_host->result_allocator;
}

const uint8_t* host_lower_case_table() {
  return g_host->lower_case_table;
}

const uint8_t* host_char_class_table() {
  return g_host->char_class_table;
}

const double* host_standard_missing_value() {
  const missing_value_block* missing = g_host->missing;
  return missing != nullptr ? &missing->standard_missing_value : nullptr;
}

bool host_double_width() {
  // Every link on the way may be absent; an absent block means the flag is not set.
  const display_block* display = g_host->display;
  if (display == nullptr || display->options == nullptr) return false;
  return display->options->double_width_flag != 0;
}

task_block* host_main_task() {
  return g_host->main_task;
}

}  // namespace kvzdt
