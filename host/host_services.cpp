// The twelve services of the reference host, and the one table that places
// each entry at its family and slot.
//
// Every entry first records its call in the active host's ledger, then does
// its work with the caller's arguments and the active host's state.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "host/calendar.h"
#include "host/cdecl.h"
#include "host/host_state.h"
#include "host/number_text.h"
#include "contract/format_call.h"

namespace kvzdt::host {

namespace {

KVZDT_CDECL int32_t get_message_text(int32_t catalog, int32_t number, const char** text,
                                     int32_t* length);
KVZDT_CDECL double date_integer(double value);
KVZDT_CDECL int32_t date_to_ymd(double* year, double* month, double* day, double day_number);
KVZDT_CDECL double datetime_to_date(double seconds);
KVZDT_CDECL double time_of_day(double seconds);
KVZDT_CDECL double hour_of_time(double seconds);
KVZDT_CDECL double minute_of_time(double seconds);
KVZDT_CDECL double second_of_time(double seconds);
KVZDT_CDECL void* get_current_task(int32_t what);
KVZDT_CDECL void report_fatal(int32_t code, int32_t detail);
KVZDT_CDECL int32_t render_missing(format_call* call);
KVZDT_CDECL int32_t render_number(format_call* call);

// An entry with its own signature (date_integer's is that of seconds_fn).
using EntryPointer = std::variant<get_message_text_fn, seconds_fn, date_to_ymd_fn,
                                  get_current_task_fn, report_fatal_fn, render_fn>;

struct ServedService {
  service_id service;
  EntryPointer entry;
};

// The services this host serves; a service's place here is its index in the
// ledger.
constexpr ServedService served_services[] = {
    {service_get_message_text, &get_message_text}, {service_date_integer, &date_integer},
    {service_date_to_ymd, &date_to_ymd},           {service_datetime_to_date, &datetime_to_date},
    {service_time_of_day, &time_of_day},           {service_hour_of_time, &hour_of_time},
    {service_minute_of_time, &minute_of_time},     {service_second_of_time, &second_of_time},
    {service_get_current_task, &get_current_task}, {service_report_fatal, &report_fatal},
    {service_render_missing, &render_missing},     {service_render_number, &render_number},
};
static_assert(std::size(served_services) == served_service_count);

constexpr int index_of(service_id service) {
  for (int i = 0; i < served_service_count; ++i) {
    const service_id served = served_services[i].service;
    if (served.family == service.family && served.slot == service.slot) return i;
  }
  return -1;
}

// What every service entry does first.
template <service_id Service>
inline ReferenceHost::Impl& enter() {
  constexpr int index = index_of(Service);
  static_assert(index >= 0, "an entry of a service the table does not hold");
  ReferenceHost::Impl* host = active_host.load(std::memory_order_acquire);
  if (!host) {
    std::fprintf(stderr, "kvzdt host: a host service was called with no active host\n");
    std::abort();
  }
  host->ledger.record_call(index, Service.family);
  return *host;
}

// A service's answer plus the shift a test set for it. Added only when set,
// so that the reference answer stays exactly what it is (a negative zero
// included).
template <service_id Service>
inline double shifted(const ReferenceHost::Impl& host, double answer) {
  const double shift = host.answer_shifts[index_of(Service)];
  return shift != 0.0 ? answer + shift : answer;
}

const char empty_text[] = "";
// The length a host that leaves the text null may still report.
constexpr int32_t missing_text_null_length = 40;

KVZDT_CDECL int32_t get_message_text(int32_t catalog, int32_t number, const char** text,
                                     int32_t* length) {
  ReferenceHost::Impl& host = enter<service_get_message_text>();
  const Catalog& served = host.catalog_for_this_thread();
  // A failed fetch still leaves defined outputs: an empty text.
  if (text) *text = empty_text;
  if (length) *length = 0;
  if (catalog != served.number) return -1;
  const CatalogMessage* message = served.find(number);
  if (!message) {
    if (host.missing_text_null) {
      if (text) *text = nullptr;
      if (length) *length = missing_text_null_length;
    }
    return host.missing_message_result;
  }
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
  enter<service_date_integer>();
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
  ReferenceHost::Impl& host = enter<service_date_to_ymd>();
  if (!std::isfinite(day_number)) return ymd_not_finite;
  const double whole = whole_toward_zero(day_number);
  if (whole < first_day() || whole > last_day()) return ymd_out_of_years;
  if (host.conversion_fails_for(whole)) return ymd_refused;
  if (host.date_answered) {
    if (year) *year = host.answered_date[0];
    if (month) *month = host.answered_date[1];
    if (day) *day = host.answered_date[2];
    return ymd_converted;
  }
  // Years 1 to 99999: the day count and the year fit 32 bits, which keeps the
  // conversions to and from doubles on the SSE registers.
  const calendar_date date = civil_from_days_32(static_cast<int32_t>(whole));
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
  const ReferenceHost::Impl& host = enter<service_datetime_to_date>();
  return shifted<service_datetime_to_date>(host, floor_quotient(seconds, 86400.0));
}

KVZDT_CDECL double time_of_day(double seconds) {
  return shifted<service_time_of_day>(enter<service_time_of_day>(), seconds);
}

KVZDT_CDECL double hour_of_time(double seconds) {
  const ReferenceHost::Impl& host = enter<service_hour_of_time>();
  return shifted<service_hour_of_time>(host, floor_quotient(seconds, 3600.0));
}

KVZDT_CDECL double minute_of_time(double seconds) {
  const ReferenceHost::Impl& host = enter<service_minute_of_time>();
  return shifted<service_minute_of_time>(host,
                                         floor_quotient(floor_remainder(seconds, 3600.0), 60.0));
}

KVZDT_CDECL double second_of_time(double seconds) {
  const ReferenceHost::Impl& host = enter<service_second_of_time>();
  return shifted<service_second_of_time>(host, floor_remainder(seconds, 60.0));
}

KVZDT_CDECL void* get_current_task(int32_t) {
  ReferenceHost::Impl& host = enter<service_get_current_task>();
  return reinterpret_cast<void*>(host.current_task_for_this_thread());
}

KVZDT_CDECL void report_fatal(int32_t code, int32_t detail) {
  ReferenceHost::Impl& host = enter<service_report_fatal>();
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
  enter<service_render_missing>();
  call->output_length = call->width;
  write_missing(call);
  return 0;
}

enum : int32_t {
  number_rendered = 0,
  number_too_wide = 1,  // the field holds asterisks
};

KVZDT_CDECL int32_t render_number(format_call* call) {
  enter<service_render_number>();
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

}  // namespace

void install_services(void** families[256]) {
  for (const ServedService& served : served_services) {
    families[served.service.family][served.service.slot] =
        std::visit([](auto entry) { return reinterpret_cast<void*>(entry); }, served.entry);
  }
}

int served_index(service_id service) {
  return index_of(service);
}

bool answers_seconds(service_id service) {
  for (service_id seconds : {service_datetime_to_date, service_time_of_day, service_hour_of_time,
                             service_minute_of_time, service_second_of_time}) {
    if (seconds.family == service.family && seconds.slot == service.slot) return true;
  }
  return false;
}

}  // namespace kvzdt::host
