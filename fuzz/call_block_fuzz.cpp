// Fuzz target: the call block. Any width, any decimals, any 8 bytes of value
// and any host words, given to each routine on the shipped catalog or on a
// hostile one.
//
// Input:
//   byte 0       bit 0: the hostile catalog; bits 1 to 7: the routine (mod 10)
//   byte 1       bits 0-1: how the current task is found: the main task by
//                the answer 1, by its address, by the answer 0 and the
//                fallback cell, or a new task that has no area yet;
//                bit 2: the host's calendar fails for the value's day;
//                bit 3: with a new task, the task allocator fails (at the
//                anchor, or at the area with bit 4) under a report_fatal
//                that comes back
//   bytes 2-5    width (signed; widths above 65536 fold into 65536 to 66047,
//                so the field can be allocated)
//   bytes 6-9    decimals (signed)
//   bytes 10-17  the value's 8 bytes
//   bytes 18-25  host_word_12 and host_word_32
//   byte 26      the byte the field holds before the call
// Missing bytes count as 0.
//
// Checked: no sanitizer report; output_length = width; the guard bytes and the
// value untouched; the language area unchanged by the call; a failed
// allocation gives one fatal report and leaves the field alone. Where the
// outcome is fixed whatever the layout, the field and status too: a missing
// value shows the host's missing rendering with status 0, a day outside the
// range asterisks with status_out_of_range, a failed calendar conversion the
// missing rendering with status_conversion_failed, and any other value status 0.
#include <stddef.h>
#include <stdint.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "contract/format_facts.h"
#include "contract/language_area.h"
#include "fuzz/fuzz_support.h"

namespace kvzdt::fuzz {
namespace {

constexpr int32_t largest_field = 65536;

// The value's day count as the routine tests it: a count of seconds through
// the host's own datetime_to_date.
double tested_day(host::ReferenceHost& host, int32_t routine_index, double value) {
  if (facts_of(routine_index).unit != value_unit::seconds) return value;
  host_context* context = host.context();
  context->family_use_flags[service_datetime_to_date.family] = 1;
  const auto datetime_to_date = reinterpret_cast<seconds_fn>(
      context->service_families[service_datetime_to_date.family][service_datetime_to_date.slot]);
  return datetime_to_date(value);
}

bool is_missing(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return ((bits >> 32) & 0x7ff00000u) == 0x7ff00000u;
}

// What the field and status must be where the layout does not decide them;
// false when they depend on the layout.
bool fixed_outcome(host::ReferenceHost& host, int32_t routine_index, double value, int32_t width,
                   bool failing_calendar, std::string* field, int32_t* status) {
  const size_t size = width > 0 ? static_cast<size_t>(width) : 0;
  const std::string missing_rendering = size ? std::string(size - 1, ' ') + "." : "";
  if (is_missing(value)) {
    *field = missing_rendering;
    *status = status_ok;
    return true;
  }
  const double day = tested_day(host, routine_index, value);
  if (day < lowest_day || day > highest_day) {
    *field = std::string(size, '*');
    *status = status_out_of_range;
    return true;
  }
  *status = status_ok;
  if (failing_calendar && facts_of(routine_index).converts_date) {
    *field = missing_rendering;
    *status = status_conversion_failed;
    return true;
  }
  return false;
}

int32_t fold_width(int32_t width) {
  return width > largest_field ? largest_field + width % 512 : width;
}

void run(const uint8_t* data, size_t size) {
  static const host::Catalog hostile = hostile_catalog();
  const uint8_t selector = size > 0 ? data[0] : 0;
  const int32_t routine_index = (selector >> 1) % routine_count;
  const uint8_t host_mode = size > 1 ? data[1] : 0;
  const uint8_t task_mode = host_mode & 3;
  const bool failing_calendar = host_mode & 4;
  const bool failing_allocator = task_mode == 3 && (host_mode & 8);
  const int32_t width = fold_width(static_cast<int32_t>(read_le(data, size, 2, 4)));
  const int32_t decimals = static_cast<int32_t>(read_le(data, size, 6, 4));
  uint8_t value_bytes[8] = {};
  for (size_t i = 0; i < 8 && 10 + i < size; ++i) value_bytes[i] = data[10 + i];
  const double value = double_from_bytes(value_bytes);
  host::ProbeOptions options;
  options.host_word_12 = read_le(data, size, 18, 4);
  options.host_word_32 = read_le(data, size, 22, 4);
  options.fill = static_cast<char>(size > 26 ? data[26] : '~');

  host::ReferenceHost host((selector & 1) ? hostile : shipped_catalog());
  host::LoadedModule& loaded = module();
  loaded.bind(host);
  const routine_list* routines = loaded.request_routines();
  const language_area* main_area = current_area(host);
  if (!main_area) fail("no language area after request 2");
  check_routine_list(routines, main_area);
  check_word_table(main_area);
  const format_routine routine = main_area->routine_table_copy[routine_index];

  const language_area* area = main_area;
  task_block* task = host.main_task();
  switch (task_mode) {
    case 0:
      host.answer_current_task(main_task_answer);
      break;
    case 1:
      host.set_current_task(host.main_task());
      break;
    case 2:
      host.answer_current_task(no_current_task);
      host.set_fallback_task(host.main_task());
      break;
    default:
      task = host.new_task();
      host.set_current_task(task);
      area = nullptr;  // the call creates it
      break;
  }

  if (failing_calendar)
    host.fail_conversion_for(std::trunc(tested_day(host, routine_index, value)));
  if (failing_allocator) {
    host.on_fatal([](int32_t, int32_t) {});
    host.task_allocator().fail_from(host.task_allocator().calls() + ((host_mode & 16) ? 1 : 0));
    const host::RenderedField field =
        render_checked(routine, routine_index, value, width, decimals, options);
    if (field.field != std::string(field.field.size(), options.fill))
      fail("routine %d wrote its field without an area", routine_index);
    const std::vector<host::FatalReport> reports = host.fatal_reports();
    if (reports.size() != 1 || reports[0].code != fatal_allocation ||
        reports[0].detail != fatal_detail_task_allocator)
      fail("routine %d: %zu fatal reports for one failed allocation", routine_index,
           reports.size());
    return;
  }

  std::string expected_field;
  int32_t expected_status = status_ok;
  const bool fixed = fixed_outcome(host, routine_index, value, width, failing_calendar,
                                   &expected_field, &expected_status);

  uint8_t before[sizeof(language_area)];
  if (area) std::memcpy(before, area, sizeof before);
  const host::RenderedField field =
      render_checked(routine, routine_index, value, width, decimals, options);
  if (area && std::memcmp(before, area, sizeof before) != 0)
    fail("the call changed the language area");
  if (field.status != expected_status)
    fail("routine %d, value %.17g, width %d: status 0x%08x, expected 0x%08x", routine_index, value,
         width, static_cast<unsigned>(field.status), static_cast<unsigned>(expected_status));
  if (fixed && field.field != expected_field)
    fail("routine %d, value %.17g, width %d: the field is '%s', expected '%s'", routine_index,
         value, width, field.field.c_str(), expected_field.c_str());
  if (!area) {
    language_anchor* anchor = host.anchor_of(task);
    if (!anchor || !anchor->slots[anchor_slot]) fail("the call left its task without an area");
    check_word_table(anchor->slots[anchor_slot]);
  }
}

}  // namespace
}  // namespace kvzdt::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvzdt::fuzz::module();
  kvzdt::fuzz::shipped_catalog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvzdt::fuzz::run(data, size);
  return 0;
}
