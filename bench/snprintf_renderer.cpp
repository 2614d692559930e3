// What a user would write with snprintf: the same calendar arithmetic as the
// direct renderer, the text from one format string, then placed in the field.
// A five-digit year takes the "****" pattern, as the module shows it, so the
// bytes are the module's.
#include <stdio.h>

#include "bench/afrikaans_words.h"
#include "bench/plain_calendar.h"
#include "bench/renderers.h"

namespace kvzdt::bench {
namespace {

// The cast drops any fraction, so 0.75 still names day 0.
inline plain_date date_of(double value) {
  return civil_from_day_count(static_cast<int32_t>(value));
}

// Without this test %04d would widen for the year 10000: "01/01/10000" has 11 bytes, and
// place_right would cut it to "01/01/1000" in a field of 10.
inline bool fits_four(int32_t year) {
  return year <= 9999;
}

// length is what snprintf returns, which leaves out the terminating zero, so that byte does not
// reach the field.
void place(const char* text, int length, char* field, int32_t width) {
  place_right(text, length, field, width);
}

void snprintf_afrdfdd(double value, char* field) {
  const plain_date d = date_of(value);
  char text[32];
  // Both patterns give 10 bytes, which fills the field exactly: day 0 becomes "01/01/1960".
  const int n = fits_four(d.year)
                    ? snprintf(text, sizeof text, "%02d/%02d/%04d", d.day, d.month, d.year)
                    : snprintf(text, sizeof text, "%02d/%02d/****", d.day, d.month);
  place(text, n, field, 10);
}

void snprintf_afrdfde(double value, char* field) {
  const plain_date d = date_of(value);
  // Months count from 1 and the word tables from 0, hence the subtraction here and in the
  // functions below.
  const char* month = short_months[d.month - 1];
  char text[32];
  const int n = fits_four(d.year) ? snprintf(text, sizeof text, "%02d%s%04d", d.day, month, d.year)
                                  : snprintf(text, sizeof text, "%02d%s****", d.day, month);
  place(text, n, field, 9);
}

void snprintf_afrdfdn(double value, char* field) {
  char text[8];
  // The weekday index runs from 0 to 6 with Monday first, so adding 1 gives 1 to 7. Day 0 was a
  // Friday: (0 - 3) % 7 is -3, raised by 7 to 4, and shown as 5.
  const int n =
      snprintf(text, sizeof text, "%d", 1 + weekday_of_day_count(static_cast<int32_t>(value)));
  place(text, n, field, 1);
}

void snprintf_afrdfwdx(double value, char* field) {
  const plain_date d = date_of(value);
  const char* month = full_months[d.month - 1].text;
  char text[48];
  // %d gives a one-digit day no leading zero, so the length changes with the day as well as the
  // month's name; place makes up the difference with blanks on the left.
  const int n = fits_four(d.year) ? snprintf(text, sizeof text, "%d %s %04d", d.day, month, d.year)
                                  : snprintf(text, sizeof text, "%d %s ****", d.day, month);
  place(text, n, field, 17);
}

void snprintf_afrdfwkx(double value, char* field) {
  // Kept as a whole number because both the date and the weekday are worked out from it.
  const int32_t day_count = static_cast<int32_t>(value);
  const plain_date d = civil_from_day_count(day_count);
  const char* weekday = full_weekdays[weekday_of_day_count(day_count)].text;
  const char* month = full_months[d.month - 1].text;
  char text[64];
  const int n = fits_four(d.year)
                    ? snprintf(text, sizeof text, "%s %d %s %04d", weekday, d.day, month, d.year)
                    : snprintf(text, sizeof text, "%s %d %s ****", weekday, d.day, month);
  place(text, n, field, 27);
}

void snprintf_afrdfmn(double value, char* field) {
  char text[32];
  // No year is shown, so fits_four is not asked; a name shorter than 9 bytes gets its blanks on
  // the left.
  const int n = snprintf(text, sizeof text, "%s", full_months[date_of(value).month - 1].text);
  place(text, n, field, 9);
}

void snprintf_afrdfmy(double value, char* field) {
  const plain_date d = date_of(value);
  const char* month = short_months[d.month - 1];
  char text[32];
  const int n = fits_four(d.year) ? snprintf(text, sizeof text, "%s%04d", month, d.year)
                                  : snprintf(text, sizeof text, "%s****", month);
  place(text, n, field, 7);
}

// Seconds rounded half up into the whole second, carried by the division.
void snprintf_afrdfdt(double value, char* field) {
  const plain_datetime dt = split_datetime(value);
  // The date is fixed before the seconds are rounded, so a carry moves the minute and the hour but
  // not the day.
  const plain_date d = civil_from_day_count(dt.day_count);
  // Adding a half before the truncating cast does the rounding: 59.5 becomes 60, which the
  // divisions below show as minute 1, second 0.
  unsigned whole = static_cast<unsigned>(dt.second_of_day + 0.5);
  const char* month = short_months[d.month - 1];
  char text[48];
  // For 45296 this gives h = 12, m = 754 % 60 = 34 and s = 56.
  const unsigned h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
  const int n =
      fits_four(d.year)
          ? snprintf(text, sizeof text, "%02d%s%04d:%02u:%02u:%02u", d.day, month, d.year, h, m, s)
          : snprintf(text, sizeof text, "%02d%s****:%02u:%02u:%02u", d.day, month, h, m, s);
  place(text, n, field, 19);
}

// %06.3f: the sweep's eighths of a second are exact in three decimals.
void snprintf_afrdfdt_decimals(double value, char* field) {
  const plain_datetime dt = split_datetime(value);
  const plain_date d = civil_from_day_count(dt.day_count);
  // Truncated, not rounded as in snprintf_afrdfdt, because the fraction is printed as well.
  const unsigned whole = static_cast<unsigned>(dt.second_of_day);
  // Takes off the whole minutes and keeps the fraction: 3725.125 has 62 whole minutes, 3720
  // seconds, which leaves 5.125. The width of 6 in the format then pads it to "05.125".
  const double seconds = dt.second_of_day - (whole / 60) * 60.0;
  const char* month = short_months[d.month - 1];
  char text[48];
  const unsigned h = whole / 3600, m = whole / 60 % 60;
  const int n = fits_four(d.year) ? snprintf(text, sizeof text, "%02d%s%04d:%02u:%02u:%06.3f",
                                             d.day, month, d.year, h, m, seconds)
                                  : snprintf(text, sizeof text, "%02d%s****:%02u:%02u:%06.3f",
                                             d.day, month, h, m, seconds);
  place(text, n, field, 22);
}

void snprintf_afrdfdwn(double value, char* field) {
  char text[32];
  const int n = snprintf(text, sizeof text, "%s",
                         full_weekdays[weekday_of_day_count(static_cast<int32_t>(value))].text);
  place(text, n, field, 9);
}

void snprintf_dotted(double value, char* field) {
  const plain_date d = date_of(value);
  char text[32];
  // Neither day nor month is padded, so the text has 8 to 10 bytes: "1.1.1960" gets two blanks in
  // front, "31.12.1960" none.
  const int n = fits_four(d.year)
                    ? snprintf(text, sizeof text, "%d.%d.%04d", d.day, d.month, d.year)
                    : snprintf(text, sizeof text, "%d.%d.****", d.day, d.month);
  place(text, n, field, 10);
}

}  // namespace

// The choice is made once per case; the caller keeps the pointer, so rendering a value does not
// pass through this switch.
plain_renderer snprintf_renderer(case_id id) {
  switch (id) {
    case case_id::afrdfdd:
      return snprintf_afrdfdd;
    case case_id::afrdfde:
      return snprintf_afrdfde;
    case case_id::afrdfdn:
      return snprintf_afrdfdn;
    case case_id::afrdfwdx:
      return snprintf_afrdfwdx;
    case case_id::afrdfwkx:
      return snprintf_afrdfwkx;
    case case_id::afrdfmn:
      return snprintf_afrdfmn;
    case case_id::afrdfmy:
      return snprintf_afrdfmy;
    case case_id::afrdfdt:
      return snprintf_afrdfdt;
    case case_id::afrdfdt_decimals:
      return snprintf_afrdfdt_decimals;
    case case_id::afrdfdwn:
      return snprintf_afrdfdwn;
    case case_id::dotted:
      return snprintf_dotted;
  }
  // Reached only when id matches none of the cases above. Having no default lets the compiler warn
  // when an enumerator is added but not handled.
  return nullptr;
}

}  // namespace kvzdt::bench
