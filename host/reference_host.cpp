// The reference host: every block the module reads, at its byte offsets, and
// the services behind the host_context's service tables.
//
// The service entries receive no context of their own (a host service is
// entered with the caller's arguments only), so they serve the one active host.
// Every entry first records its call in the host's ledger (service_ledger.h).
//
// Host data of our own choosing (the character tables: windows_1252.h):
// - standard_missing_value: the quiet NaN 0x7ff800000000002e (payload '.').
// - The main task block's first word (the task used when get_current_task
//   answers 0 and there is no fallback cell) is a task block of its own, apart
//   from the main task, so a test can tell which way the module went. The
//   fallback cell at word 224 holds the main task until a test changes it.
#include "host/reference_host.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/format_call.h"
#include "host/calendar.h"
#include "host/cdecl.h"
#include "host/number_text.h"
#include "host/service_ledger.h"
#include "host/windows_1252.h"

namespace kvzdt::host {

// --- The host's blocks ------------------------------------------------------------

namespace {

// The services, in the order of the counters.
constexpr service_id served[] = {
    service_get_message_text, service_date_integer,   service_date_to_ymd,
    service_datetime_to_date, service_time_of_day,    service_hour_of_time,
    service_minute_of_time,   service_second_of_time, service_get_current_task,
    service_report_fatal,     service_render_missing, service_render_number,
};
constexpr int served_count = sizeof served / sizeof served[0];

enum ServiceIndex : int {
  index_get_message_text,
  index_date_integer,
  index_date_to_ymd,
  index_datetime_to_date,
  index_time_of_day,
  index_hour_of_time,
  index_minute_of_time,
  index_second_of_time,
  index_get_current_task,
  index_report_fatal,
  index_render_missing,
  index_render_number,
};

int index_of(service_id service) {
  for (int i = 0; i < served_count; ++i) {
    if (served[i].family == service.family && served[i].slot == service.slot) return i;
  }
  return -1;
}

constexpr uint64_t standard_missing_bits = 0x7ff800000000002eull;
constexpr int16_t default_highest_language = 11;

// A task block with its own chain to an anchor cell: +40 -> +48 -> +92.
struct TaskBlocks {
  task_block task{};
  task_data_block data{};
  language_links_block links{};

  TaskBlocks() {
    task.task_data = &data;
    data.language_links = &links;
  }
};

// One node of the language_settings walk with the blocks behind its entry.
struct WalkStep {
  settings_walk_node node{};
  settings_walk_entry entry{};
  settings_detail_block detail{};
  settings_inner_block inner{};

  WalkStep() {
    node.entry = &entry;
    entry.detail = &detail;
    detail.inner = &inner;
  }
};

}  // namespace

struct ReferenceHost::Impl {
  ReferenceHost* owner = nullptr;
  host_context context{};

  // Service tables: one pointer per family number, 256 slots per served family.
  void** families[256] = {};
  void* family_slots[3][256] = {};
  uint8_t use_flags[256] = {};

  TaskBlocks main;
  TaskBlocks first;  // the main task block's first word
  system_data_block system{};
  host_resources_block resources{};
  language_settings settings{};
  std::vector<std::unique_ptr<WalkStep>> walk;

  uint8_t lower_case[256] = {};
  uint8_t char_class[256] = {};
  missing_value_block missing{};
  display_block display{};
  display_options_block display_options{};
  task_block* fallback_cell = nullptr;

  HostAllocator task_allocator;
  HostAllocator result_allocator;

  Catalog catalog;
  int32_t missing_message_result = -1;

  std::vector<std::unique_ptr<TaskBlocks>> tasks;
  std::atomic<uintptr_t> current_task_answer{0};

  mutable std::mutex mutex;  // guards what follows
  std::vector<double> failing_days;
  std::atomic<bool> any_failing_days{false};
  std::function<void(int32_t, int32_t)> fatal_handler;
  std::vector<FatalReport> fatal_reports;

  ServiceLedger<served_count> ledger{use_flags};

  Impl();
  void build_settings_walk(int record_node, bool with_record);
  bool conversion_fails_for(double day);
  bool listed_to_fail(double day);
};

ReferenceHost::Impl::Impl() {
  // Service tables.
  const uint8_t family_numbers[3] = {family_message, family_system, family_calendar};
  for (int i = 0; i < 3; ++i) families[family_numbers[i]] = family_slots[i];
  context.service_families = families;
  context.family_use_flags = use_flags;

  // Main task: its first word, and the way to block B (+144 -> +12).
  main.task.first_task = &first.task;
  main.task.system_data = &system;
  system.resources = &resources;
  resources.task_allocator = task_allocator.object();
  context.main_task = &main.task;
  settings.highest_language = default_highest_language;
  build_settings_walk(0, true);

  for (int byte = 0; byte < 256; ++byte) {
    lower_case[byte] = windows_1252_lower(byte);
    char_class[byte] = windows_1252_class(byte);
  }
  context.lower_case_table = lower_case;
  context.char_class_table = char_class;

  std::memcpy(&missing.standard_missing_value, &standard_missing_bits, sizeof(double));
  context.missing = &missing;
  context.result_allocator = result_allocator.object();

  display.options = &display_options;
  context.display = &display;

  fallback_cell = &main.task;
  context.fallback_task_cell = &fallback_cell;
  current_task_answer = reinterpret_cast<uintptr_t>(&main.task);
}

void ReferenceHost::Impl::build_settings_walk(int record_node, bool with_record) {
  walk.clear();
  const int steps = with_record ? std::max(record_node, 0) + 1 : 2;
  for (int i = 0; i < steps; ++i) walk.push_back(std::make_unique<WalkStep>());
  for (int i = 0; i + 1 < steps; ++i) walk[i]->entry.next_node = &walk[i + 1]->node;
  if (with_record) {
    walk.back()->inner.settings = &settings;
  } else {
    walk.back()->node.entry = nullptr;  // the second node ends the walk: nothing found
  }
  resources.settings_walk = &walk.front()->node;
}

bool ReferenceHost::Impl::listed_to_fail(double day) {
  std::lock_guard<std::mutex> lock(mutex);
  return std::find(failing_days.begin(), failing_days.end(), day) != failing_days.end();
}

// Inline: every date_to_ymd asks, and almost always no day is set to fail.
inline bool ReferenceHost::Impl::conversion_fails_for(double day) {
  return any_failing_days.load(std::memory_order_acquire) && listed_to_fail(day);
}

// --- The active host and the service entries -----------------------------------------

namespace {

std::atomic<ReferenceHost::Impl*> active_host{nullptr};

// What every service entry does first.
inline ReferenceHost::Impl& enter(ServiceIndex which) {
  ReferenceHost::Impl* host = active_host.load(std::memory_order_acquire);
  if (!host) {
    std::fprintf(stderr, "kvzdt host: a host service was called with no active host\n");
    std::abort();
  }
  host->ledger.record_call(which, served[which].family);
  return *host;
}

const char empty_text[] = "";

KVZDT_CDECL int32_t get_message_text(int32_t catalog, int32_t number, const char** text,
                                     int32_t* length) {
  ReferenceHost::Impl& host = enter(index_get_message_text);
  // A failed fetch still leaves defined outputs: an empty text.
  if (text) *text = empty_text;
  if (length) *length = 0;
  if (catalog != host.catalog.number) return -1;
  const CatalogMessage* message = host.catalog.find(number);
  if (!message) return host.missing_message_result;
  if (text) *text = message->text.data();
  if (length) *length = static_cast<int32_t>(message->text.size());
  return 0;
}

// std::trunc, exactly, for the day counts the calendar services see: inside
// the 32-bit range a conversion to an integer and back is the same whole
// number on the SSE registers, where std::trunc is a library call (this target
// has no rounding instruction). A zero result keeps the value's sign, as
// std::trunc gives it; NaN, infinities and large values go to the library.
double whole_toward_zero(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::trunc(value);
  const double whole = static_cast<double>(static_cast<int32_t>(value));
  return whole != 0.0 ? whole : std::copysign(0.0, value);
}

KVZDT_CDECL double date_integer(double value) {
  enter(index_date_integer);
  return whole_toward_zero(value);
}

// Day counts of the first and the last day the host converts.
double first_day() {
  static const double day = static_cast<double>(days_from_civil(first_year, 1, 1));
  return day;
}
double last_day() {
  static const double day = static_cast<double>(days_from_civil(last_year, 12, 31));
  return day;
}

enum : int32_t {
  ymd_converted = 0,
  ymd_not_finite = 1,
  ymd_out_of_years = 2,
  ymd_refused = 3,  // a day the test set to fail
};

KVZDT_CDECL int32_t date_to_ymd(double* year, double* month, double* day, double day_number) {
  ReferenceHost::Impl& host = enter(index_date_to_ymd);
  if (!std::isfinite(day_number)) return ymd_not_finite;
  const double whole = whole_toward_zero(day_number);
  if (whole < first_day() || whole > last_day()) return ymd_out_of_years;
  if (host.conversion_fails_for(whole)) return ymd_refused;
  // Years 1 to 99999: the day count and the year fit 32 bits, which keeps the
  // conversions to and from doubles on the SSE registers.
  const CivilDate date = civil_from_days_32(static_cast<int32_t>(whole));
  if (year) *year = static_cast<double>(static_cast<int32_t>(date.year));
  if (month) *month = date.month;
  if (day) *day = date.day;
  return ymd_converted;
}

// floor(value / unit), exact: the division may round up to the next whole
// number just below a multiple of unit, which the product test undoes.
double floor_quotient(double value, double unit) {
  double quotient = std::floor(value / unit);
  if (quotient * unit > value) {
    quotient -= 1;
  } else if ((quotient + 1) * unit <= value) {
    quotient += 1;
  }
  return quotient;
}

// value modulo unit in [0, unit), exact for value >= 0 (fmod is exact).
double floor_remainder(double value, double unit) {
  // Above 0 and below 2^52 the whole quotient times unit is exact, and so is
  // the difference: the very remainder fmod gives, without the call (fmod is
  // a loop of partial remainders in the runtime library). Zeros keep their
  // sign by fmod.
  if (value > 0 && value < 4503599627370496.0) return value - unit * floor_quotient(value, unit);
  double remainder = std::fmod(value, unit);
  if (remainder < 0) {
    remainder += unit;
    if (remainder >= unit) remainder = std::nextafter(unit, 0.0);
  }
  return remainder;
}

KVZDT_CDECL double datetime_to_date(double seconds) {
  enter(index_datetime_to_date);
  return floor_quotient(seconds, 86400.0);
}

KVZDT_CDECL double time_of_day(double seconds) {
  enter(index_time_of_day);
  return seconds;
}

KVZDT_CDECL double hour_of_time(double seconds) {
  enter(index_hour_of_time);
  return floor_quotient(seconds, 3600.0);
}

KVZDT_CDECL double minute_of_time(double seconds) {
  enter(index_minute_of_time);
  return floor_quotient(floor_remainder(seconds, 3600.0), 60.0);
}

KVZDT_CDECL double second_of_time(double seconds) {
  enter(index_second_of_time);
  return floor_remainder(seconds, 60.0);
}

KVZDT_CDECL void* get_current_task(int32_t) {
  ReferenceHost::Impl& host = enter(index_get_current_task);
  return reinterpret_cast<void*>(host.current_task_answer.load(std::memory_order_acquire));
}

KVZDT_CDECL void report_fatal(int32_t code, int32_t detail) {
  ReferenceHost::Impl& host = enter(index_report_fatal);
  std::function<void(int32_t, int32_t)> handler;
  {
    std::lock_guard<std::mutex> lock(host.mutex);
    host.fatal_reports.push_back(FatalReport{code, detail});
    handler = host.fatal_handler;
  }
  if (handler) {
    handler(code, detail);
    return;
  }
  std::fprintf(stderr, "kvzdt host: fatal report 0x%x 0x%x\n", static_cast<unsigned>(code),
               static_cast<unsigned>(detail));
  std::fflush(stderr);
  std::exit(3);
}

// The missing rendering: "." at the right edge of the field.
void write_missing(format_call* call) {
  if (call->width <= 0) return;
  std::memset(call->output, ' ', static_cast<size_t>(call->width) - 1);
  call->output[call->width - 1] = '.';
}

KVZDT_CDECL int32_t render_missing(format_call* call) {
  enter(index_render_missing);
  call->output_length = call->width;
  write_missing(call);
  return 0;
}

enum : int32_t {
  number_rendered = 0,
  number_too_wide = 1,  // the field holds asterisks
};

KVZDT_CDECL int32_t render_number(format_call* call) {
  enter(index_render_number);
  const int32_t width = call->width;
  call->output_length = width;
  if (width <= 0) return number_rendered;
  double value = *call->value;
  if (!std::isfinite(value)) {
    write_missing(call);
    return number_rendered;
  }
  if (value == 0) value = 0.0;  // no sign on a zero
  const int decimals = std::max(call->decimals, 0);
  if (!write_fixed_number(call->output, width, value, decimals)) {
    std::memset(call->output, '*', static_cast<size_t>(width));
    return number_too_wide;
  }
  return number_rendered;
}

void* const service_entries[served_count] = {
    reinterpret_cast<void*>(&get_message_text), reinterpret_cast<void*>(&date_integer),
    reinterpret_cast<void*>(&date_to_ymd),      reinterpret_cast<void*>(&datetime_to_date),
    reinterpret_cast<void*>(&time_of_day),      reinterpret_cast<void*>(&hour_of_time),
    reinterpret_cast<void*>(&minute_of_time),   reinterpret_cast<void*>(&second_of_time),
    reinterpret_cast<void*>(&get_current_task), reinterpret_cast<void*>(&report_fatal),
    reinterpret_cast<void*>(&render_missing),   reinterpret_cast<void*>(&render_number),
};

}  // namespace

// --- ReferenceHost ------------------------------------------------------------------

ReferenceHost::ReferenceHost() : ReferenceHost(Catalog{}) {}

ReferenceHost::ReferenceHost(Catalog catalog) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->catalog = std::move(catalog);
  for (int i = 0; i < served_count; ++i) {
    impl_->families[served[i].family][served[i].slot] = service_entries[i];
  }
}

ReferenceHost::~ReferenceHost() {
  Impl* self = impl_.get();
  active_host.compare_exchange_strong(self, nullptr);
}

host_context* ReferenceHost::context() {
  return &impl_->context;
}

void ReferenceHost::activate() {
  active_host.store(impl_.get(), std::memory_order_release);
}

ReferenceHost* ReferenceHost::active() {
  Impl* host = active_host.load(std::memory_order_acquire);
  return host ? host->owner : nullptr;
}

void ReferenceHost::set_catalog(Catalog catalog) {
  impl_->catalog = std::move(catalog);
}

const Catalog& ReferenceHost::catalog() const {
  return impl_->catalog;
}

void ReferenceHost::set_missing_message_result(int32_t result) {
  impl_->missing_message_result = result;
}

void ReferenceHost::set_highest_language(int16_t highest) {
  impl_->settings.highest_language = highest;
}

void ReferenceHost::set_settings_node(int node_index) {
  impl_->build_settings_walk(node_index, true);
}

void ReferenceHost::remove_language_settings() {
  impl_->build_settings_walk(0, false);
}

void ReferenceHost::set_double_width(bool on) {
  impl_->display.options = &impl_->display_options;
  impl_->display_options.double_width_flag = on ? 1 : 0;
}

void ReferenceHost::remove_double_width_block() {
  impl_->display.options = nullptr;
}

task_block* ReferenceHost::main_task() {
  return &impl_->main.task;
}

task_block* ReferenceHost::new_task() {
  impl_->tasks.push_back(std::make_unique<TaskBlocks>());
  return &impl_->tasks.back()->task;
}

void ReferenceHost::set_current_task(task_block* task) {
  impl_->current_task_answer.store(reinterpret_cast<uintptr_t>(task));
}

void ReferenceHost::answer_current_task(uintptr_t raw_answer) {
  impl_->current_task_answer.store(raw_answer);
}

void ReferenceHost::set_fallback_task(task_block* task) {
  impl_->fallback_cell = task;
  impl_->context.fallback_task_cell = &impl_->fallback_cell;
}

void ReferenceHost::remove_fallback_cell() {
  impl_->context.fallback_task_cell = nullptr;
}

language_anchor* ReferenceHost::anchor_of(task_block* task) {
  if (!task || !task->task_data || !task->task_data->language_links) return nullptr;
  return task->task_data->language_links->anchor;
}

HostAllocator& ReferenceHost::task_allocator() {
  return impl_->task_allocator;
}

HostAllocator& ReferenceHost::result_allocator() {
  return impl_->result_allocator;
}

void ReferenceHost::fail_conversion_for(double day_number) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->failing_days.push_back(day_number);
  impl_->any_failing_days.store(true, std::memory_order_release);
}

void ReferenceHost::on_fatal(std::function<void(int32_t code, int32_t detail)> handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->fatal_handler = std::move(handler);
}

std::vector<FatalReport> ReferenceHost::fatal_reports() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->fatal_reports;
}

int ReferenceHost::service_calls(service_id service) const {
  const int index = index_of(service);
  return index < 0 ? 0 : impl_->ledger.calls(index);
}

int ReferenceHost::flag_violations() const {
  return impl_->ledger.flag_violations();
}

void ReferenceHost::reset_service_counts() {
  impl_->ledger.reset();
}

double ReferenceHost::standard_missing_value() const {
  return impl_->missing.standard_missing_value;
}

}  // namespace kvzdt::host
