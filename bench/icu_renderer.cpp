// ICU's SimpleDateFormat with the locale "af": one formatter per case, made
// once, proleptic Gregorian in GMT so that it names the same days as the
// module's host. The text comes out as UTF-16, is written as UTF-8 and placed
// in the field. ICU's own words differ in places (its short months end in a
// point, "e" counts the weekday from the locale's first day of the week), and
// its five-digit years show all five digits.
#include <unicode/bytestream.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

#include "bench/renderers.h"

namespace kvzdt::bench {

struct icu_renderer {
  std::unique_ptr<icu::SimpleDateFormat> format;
  mutable icu::UnicodeString text;  // reused: its buffer stays allocated
  int32_t width;
  value_unit kind;
};

namespace {

constexpr double days_1960_to_1970 = 3653.0;
constexpr double milliseconds_per_day = 86400000.0;

UDate udate_of(value_unit kind, double value) {
  if (kind == value_unit::days) return (value - days_1960_to_1970) * milliseconds_per_day;
  return (value - days_1960_to_1970 * 86400.0) * 1000.0;
}

}  // namespace

const char* icu_pattern(case_id id) {
  switch (id) {
    case case_id::afrdfdd:
      return "dd/MM/yyyy";
    case case_id::afrdfde:
      return "ddMMMyyyy";
    case case_id::afrdfdn:
      return "e";
    case case_id::afrdfwdx:
      return "d MMMM yyyy";
    case case_id::afrdfwkx:
      return "EEEE d MMMM yyyy";
    case case_id::afrdfmn:
      return "MMMM";
    case case_id::afrdfmy:
      return "MMMyyyy";
    case case_id::afrdfdt:
      return "ddMMMyyyy:HH:mm:ss";
    case case_id::afrdfdt_decimals:
      return "ddMMMyyyy:HH:mm:ss.SSS";
    case case_id::afrdfdwn:
      return "EEEE";
    case case_id::dotted:
      return "d.M.yyyy";
  }
  return "";
}

const icu_renderer* make_icu_renderer(case_id id) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale afrikaans("af");
  auto format = std::make_unique<icu::SimpleDateFormat>(
      icu::UnicodeString::fromUTF8(icu_pattern(id)), afrikaans, status);
  if (U_FAILURE(status)) return nullptr;
  auto calendar =
      std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), afrikaans, status);
  if (U_FAILURE(status)) return nullptr;
  calendar->setGregorianChange(U_DATE_MIN, status);  // Gregorian all the way back
  calendar->setFirstDayOfWeek(UCAL_MONDAY);          // "e": Monday is 1, as AFRDFDN
  if (U_FAILURE(status)) return nullptr;
  format->adoptCalendar(calendar.release());
  const bench_case& c = case_of(id);
  return new icu_renderer{std::move(format), {}, c.width, c.kind};
}

const icu::SimpleDateFormat& icu_formatter(const icu_renderer* renderer) {
  return *renderer->format;
}

void render_icu(const icu_renderer* r, double value, char* field) {
  r->text.remove();
  icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
  r->format->format(udate_of(r->kind, value), r->text, position);
  char utf8[field_room];
  icu::CheckedArrayByteSink sink(utf8, sizeof utf8);
  r->text.toUTF8(sink);
  place_right(utf8, sink.NumberOfBytesWritten(), field, r->width);
}

}  // namespace kvzdt::bench
