// The module's side of the host services: the one host_context variable and a
// typed call for each service. Every call sets the family's use flag first.
#pragma once

#include <stdint.h>

#include "contract/host_interface.h"

namespace kvzdt {

// Set by mcn_main before any other call; read by every service call.
extern host_context* g_host;

int32_t host_get_message_text(int32_t number, const char** text, int32_t* length);
double host_date_integer(double value);
int32_t host_date_to_ymd(double* year, double* month, double* day, double day_number);
double host_datetime_to_date(double seconds);
double host_time_of_day(double seconds);
double host_hour_of_time(double seconds);
double host_minute_of_time(double seconds);
double host_second_of_time(double seconds);
void* host_get_current_task(int32_t what);
// A host's report_fatal does not return; if one does, callers give up quietly.
void host_report_fatal(int32_t code, int32_t detail);
int32_t host_render_missing(format_call* call);
int32_t host_render_number(format_call* call);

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
