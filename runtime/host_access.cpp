// The module's one variable, the host_context, and the typed calls into the
// host's service families. A call marks its family as used (the host may rely
// on the flag, for instance to know which families a module touches) and only
// then enters the slot.
#include "runtime/host_access.h"

namespace kvzdt {

host_context* g_host = nullptr;

namespace {

// The entry of a service, after setting its family's use flag.
template <typename Entry>
Entry service_entry(service_id service) {
  g_host->family_use_flags[service.family] = 1;
  return reinterpret_cast<Entry>(g_host->service_families[service.family][service.slot]);
}

}  // namespace

int32_t host_get_message_text(int32_t number, const char** text, int32_t* length) {
  return service_entry<get_message_text_fn>(service_get_message_text)(message_catalog, number, text,
                                                                      length);
}

double host_date_integer(double value) {
  return service_entry<date_integer_fn>(service_date_integer)(value);
}

int32_t host_date_to_ymd(double* year, double* month, double* day, double day_number) {
  return service_entry<date_to_ymd_fn>(service_date_to_ymd)(year, month, day, day_number);
}

double host_datetime_to_date(double seconds) {
  return service_entry<seconds_fn>(service_datetime_to_date)(seconds);
}

double host_time_of_day(double seconds) {
  return service_entry<seconds_fn>(service_time_of_day)(seconds);
}

double host_hour_of_time(double seconds) {
  return service_entry<seconds_fn>(service_hour_of_time)(seconds);
}

double host_minute_of_time(double seconds) {
  return service_entry<seconds_fn>(service_minute_of_time)(seconds);
}

double host_second_of_time(double seconds) {
  return service_entry<seconds_fn>(service_second_of_time)(seconds);
}

void* host_get_current_task(int32_t what) {
  return service_entry<get_current_task_fn>(service_get_current_task)(what);
}

void host_report_fatal(int32_t code, int32_t detail) {
  service_entry<report_fatal_fn>(service_report_fatal)(code, detail);
}

int32_t host_render_missing(format_call* call) {
  return service_entry<render_fn>(service_render_missing)(call);
}

int32_t host_render_number(format_call* call) {
  return service_entry<render_fn>(service_render_number)(call);
}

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
