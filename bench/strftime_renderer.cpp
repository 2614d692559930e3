// strftime_l with the af_ZA.UTF-8 locale. The calendar conversion into a
// struct tm uses the benchmark's inline arithmetic (gmtime's 32-bit time_t
// does not reach the day range); strftime_l then does the formatting. It has
// no fraction of a second, so AFRDFDT.3 appends three digits by hand, and %S
// truncates the seconds where the module rounds them.
#include <locale.h>
#include <time.h>

#include "bench/plain_calendar.h"
#include "bench/renderers.h"

namespace kvzdt::bench {

struct strftime_renderer {
  locale_t locale;
  const char* pattern;
  int32_t width;
  value_unit kind;
  bool milliseconds;
};

namespace {

locale_t afrikaans_locale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "af_ZA.UTF-8", static_cast<locale_t>(0));
  return locale;
}

struct tm tm_of(int32_t day_count, uint32_t second_of_day) {
  const plain_date date = civil_from_day_count(day_count);
  struct tm t {};
  t.tm_year = date.year - 1900;
  t.tm_mon = date.month - 1;
  t.tm_mday = date.day;
  t.tm_wday = (weekday_of_day_count(day_count) + 1) % 7;  // Sunday 0
  t.tm_hour = static_cast<int>(second_of_day / 3600);
  t.tm_min = static_cast<int>(second_of_day / 60 % 60);
  t.tm_sec = static_cast<int>(second_of_day % 60);
  return t;
}

}  // namespace

const char* strftime_pattern(case_id id) {
  switch (id) {
    case case_id::afrdfdd:
      return "%d/%m/%Y";
    case case_id::afrdfde:
      return "%d%b%Y";
    case case_id::afrdfdn:
      return "%u";
    case case_id::afrdfwdx:
      return "%-d %B %Y";
    case case_id::afrdfwkx:
      return "%A %-d %B %Y";
    case case_id::afrdfmn:
      return "%B";
    case case_id::afrdfmy:
      return "%b%Y";
    case case_id::afrdfdt:
      return "%d%b%Y:%H:%M:%S";
    case case_id::afrdfdt_decimals:
      return "%d%b%Y:%H:%M:%S";  // + ".mmm" by hand
    case case_id::afrdfdwn:
      return "%A";
    case case_id::dotted:
      return "%-d.%-m.%Y";
  }
  return "";
}

bool strftime_locale_available() {
  return afrikaans_locale() != static_cast<locale_t>(0);
}

const strftime_renderer* make_strftime_renderer(case_id id) {
  if (!strftime_locale_available()) return nullptr;
  const bench_case& c = case_of(id);
  return new strftime_renderer{afrikaans_locale(), strftime_pattern(id), c.width, c.kind,
                               id == case_id::afrdfdt_decimals};
}

void render_strftime(const strftime_renderer* r, double value, char* field) {
  char text[field_room];
  size_t length;
  if (r->kind == value_unit::days) {
    const struct tm t = tm_of(static_cast<int32_t>(value), 0);
    length = strftime_l(text, sizeof text, r->pattern, &t, r->locale);
  } else {
    const plain_datetime dt = split_datetime(value);
    const uint32_t whole = static_cast<uint32_t>(dt.second_of_day);
    const struct tm t = tm_of(dt.day_count, whole);
    length = strftime_l(text, sizeof text - 4, r->pattern, &t, r->locale);
    if (r->milliseconds) {
      const uint32_t millis = static_cast<uint32_t>((dt.second_of_day - whole) * 1000.0);
      text[length++] = '.';
      text[length++] = static_cast<char>('0' + millis / 100);
      text[length++] = static_cast<char>('0' + millis / 10 % 10);
      text[length++] = static_cast<char>('0' + millis % 10);
    }
  }
  place_right(text, static_cast<int32_t>(length), field, r->width);
}

}  // namespace kvzdt::bench
