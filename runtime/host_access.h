// The module's side of the host services: the one host_context variable and a
// typed call for each service. Every call sets the family's use flag first.
#pragma once

#include <stdint.h>

#include "contract/host_interface.h"
#include "field/compiler_hints.h"

namespace kvzdt {

// Set by mcn_main before any other call; read by every service call.
extern host_context* g_host;

// The entry of a service, after setting its family's use flag. Threads in
// every task call at once and the host may clear a flag between calls, so the
// flag is a relaxed atomic byte: loaded, and stored only when it is not
// already 1, so that a cache line that is already right stays shared between
// the threads instead of being written by each call. The host_context is read
// once: a byte store could alias g_host itself and would make it be read
// again. The calls below are inline at every call site: out of line, each
// would cost a call, a frame and the position-independent base.
template <typename Entry>
[[gnu::always_inline]] inline Entry service_entry(service_id service) {
  const host_context* host = g_host;
  uint8_t* flag = &host->family_use_flags[service.family];
  store_one_unless_set(flag);
  return reinterpret_cast<Entry>(host->service_families[service.family][service.slot]);
}

[[gnu::always_inline]] inline int32_t host_get_message_text(int32_t number, const char** text,
                                                            int32_t* length) {
  return service_entry<get_message_text_fn>(service_get_message_text)(message_catalog, number, text,
                                                                      length);
}

[[gnu::always_inline]] inline double host_date_integer(double value) {
  return service_entry<date_integer_fn>(service_date_integer)(value);
}

[[gnu::always_inline]] inline int32_t host_date_to_ymd(double* year, double* month, double* day,
                                                       double day_number) {
  return service_entry<date_to_ymd_fn>(service_date_to_ymd)(year, month, day, day_number);
}

[[gnu::always_inline]] inline double host_datetime_to_date(double seconds) {
  return service_entry<seconds_fn>(service_datetime_to_date)(seconds);
}

[[gnu::always_inline]] inline double host_time_of_day(double seconds) {
  return service_entry<seconds_fn>(service_time_of_day)(seconds);
}

[[gnu::always_inline]] inline double host_hour_of_time(double seconds) {
  return service_entry<seconds_fn>(service_hour_of_time)(seconds);
}

[[gnu::always_inline]] inline double host_minute_of_time(double seconds) {
  return service_entry<seconds_fn>(service_minute_of_time)(seconds);
}

[[gnu::always_inline]] inline double host_second_of_time(double seconds) {
  return service_entry<seconds_fn>(service_second_of_time)(seconds);
}

[[gnu::always_inline]] inline void* host_get_current_task(int32_t what) {
  return service_entry<get_current_task_fn>(service_get_current_task)(what);
}

// A host's report_fatal does not return; if one does, callers give up quietly.
[[gnu::always_inline]] inline void host_report_fatal(int32_t code, int32_t detail) {
  service_entry<report_fatal_fn>(service_report_fatal)(code, detail);
}

[[gnu::always_inline]] inline int32_t host_render_missing(format_call* call) {
  return service_entry<render_fn>(service_render_missing)(call);
}

[[gnu::always_inline]] inline int32_t host_render_number(format_call* call) {
  return service_entry<render_fn>(service_render_number)(call);
}

// Zero-filled memory from an allocator, or null.
void* host_allocate(allocator_object* allocator, uint32_t size);
allocator_object* host_task_allocator();
allocator_object* host_result_allocator();

// Host data.
const uint8_t* host_lower_case_table();
const uint8_t* host_char_class_table();
// Where the host keeps its standard missing value: copied by its 8 bytes, since
// a trip through a floating-point register would quiet a signalling NaN. Null
// when the host has no block to hold it.
const double* host_standard_missing_value();
bool host_double_width();
task_block* host_main_task();

}  // namespace kvzdt
