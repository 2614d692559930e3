#include "cli/value_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "cli/blank_trimming.h"
#include "host/calendar.h"

namespace kvzdt::cli {
namespace {

constexpr const char* expected_forms =
    "expected a day count (16135, -0.5), a count of seconds, an ISO date (2004-03-05), "
    "an ISO datetime (2004-03-05T10:20:30.25) or '.'";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

template <typename... Args>
bool fail(ValueError* error, const char* format, Args... args) {
  std::snprintf(error->text, sizeof error->text, format, args...);
  return false;
}

bool fail(ValueError* error, const char* text) {
  return fail(error, "%s", text);
}

// Reads exactly `count` digits at `*pos`.
bool fixed_digits(std::string_view text, size_t* pos, size_t count, int32_t* out) {
  if (*pos + count > text.size()) return false;
  int32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[*pos + i];
    if (!is_digit(c)) return false;
    value = value * 10 + (c - '0');
  }
  *pos += count;
  *out = value;
  return true;
}

size_t digit_run(std::string_view text, size_t pos) {
  size_t end = pos;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - pos;
}

bool is_leap_year(int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t days_in_month(int64_t year, int32_t month) {
  static constexpr int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// Whether a number that from_chars finds out of range is too near to 0
// (an underflow) rather than too large: the power of ten of its first
// nonzero digit is negative. `digits` is where the digits begin, `exponent`
// where the exponent's sign or first digit is (the text's size: none).
bool is_underflow(std::string_view text, size_t digits, size_t integer_digits,
                  size_t fraction_digits, size_t exponent) {
  long order = -1;
  bool nonzero = false;
  for (size_t i = 0; i < integer_digits + fraction_digits && !nonzero; ++i) {
    const size_t at = digits + i + (i < integer_digits ? 0 : 1);  // past the point
    nonzero = text[at] != '0';
    if (nonzero) order = static_cast<long>(integer_digits) - 1 - static_cast<long>(i);
  }
  if (exponent < text.size()) {
    const bool negative = text[exponent] == '-';
    long power = 0;
    for (size_t at = exponent + (negative || text[exponent] == '+' ? 1 : 0); at < text.size();
         ++at) {
      power = std::min<long>(power * 10 + (text[at] - '0'), 100000);
    }
    order += negative ? -power : power;
  }
  return order < 0;
}

// A decimal number: optional sign, digits with an optional fraction, and an
// optional exponent. No "inf", "nan" or hexadecimal forms.
bool read_number(std::string_view text, double* out, ValueError* error) {
  size_t pos = 0;
  if (text[pos] == '+' || text[pos] == '-') ++pos;
  const size_t digits = pos;
  const size_t integer_digits = digit_run(text, pos);
  pos += integer_digits;
  size_t fraction_digits = 0;
  if (pos < text.size() && text[pos] == '.') {
    fraction_digits = digit_run(text, pos + 1);
    pos += 1 + fraction_digits;
  }
  if (integer_digits + fraction_digits == 0) return fail(error, expected_forms);
  size_t exponent_at = text.size();  // its sign or first digit
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    exponent_at = pos + 1;
    size_t exponent = exponent_at;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const size_t exponent_digits = digit_run(text, exponent);
    if (exponent_digits == 0) return fail(error, "the exponent has no digits");
    pos = exponent + exponent_digits;
  }
  if (pos != text.size()) return fail(error, expected_forms);

  // from_chars reads the same digits to the same double on every target.
  const size_t start = text[0] == '+' ? 1 : 0;
  const auto result = std::from_chars(text.data() + start, text.data() + text.size(), *out);
  if (result.ec == std::errc::result_out_of_range) {
    return fail(error, is_underflow(text, digits, integer_digits, fraction_digits, exponent_at)
                           ? "the number is nearer to 0 than a double can hold (an underflow): "
                             "write 0 for zero"
                           : "the number is outside the range of a double");
  }
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return fail(error, expected_forms);
  }
  return true;
}

// A time zone ('Z', "+02:00", "-0500") after the time: the routines take a
// local time, so a zone is refused rather than dropped or applied.
bool is_time_zone(char c) {
  return c == 'Z' || c == 'z' || c == '+' || c == '-';
}

bool time_zone_refused(char c, ValueError* error) {
  return fail(error, "time zones are not read: give the local time, without '%c...'", c);
}

// The time after a date: HH:MM, HH:MM:SS or HH:MM:SS.fff...
bool read_time(std::string_view text, size_t pos, int64_t day, ValueText* out, ValueError* error) {
  int32_t hour = 0, minute = 0, second = 0;
  if (!fixed_digits(text, &pos, 2, &hour) || pos >= text.size() || text[pos++] != ':' ||
      !fixed_digits(text, &pos, 2, &minute)) {
    return fail(error, "expected the time as HH:MM, HH:MM:SS or HH:MM:SS.fff after the date");
  }
  double fraction = 0;
  if (pos < text.size() && is_time_zone(text[pos])) return time_zone_refused(text[pos], error);
  if (pos < text.size()) {
    if (text[pos++] != ':' || !fixed_digits(text, &pos, 2, &second)) {
      return fail(error, "expected ':' and two digits of seconds after the minutes");
    }
    if (pos < text.size() && is_time_zone(text[pos])) return time_zone_refused(text[pos], error);
    if (pos < text.size()) {
      const size_t fraction_digits = text[pos] == '.' ? digit_run(text, pos + 1) : 0;
      const size_t after = pos + 1 + fraction_digits;
      if (fraction_digits > 0 && after < text.size() && is_time_zone(text[after])) {
        return time_zone_refused(text[after], error);
      }
      if (fraction_digits == 0 || pos + 1 + fraction_digits != text.size()) {
        return fail(error, "expected '.' and digits after the seconds, and nothing else");
      }
      // "0.fff": the fraction rounded once, the same way on every target.
      char digits[64] = "0";
      const size_t kept = fraction_digits < sizeof digits - 1 ? fraction_digits : sizeof digits - 2;
      for (size_t i = 0; i < kept + 1; ++i) digits[1 + i] = text[pos + i];
      std::from_chars(digits, digits + 2 + kept, fraction);
    }
  }
  if (hour > 23) return fail(error, "hour %d is not 0 to 23", hour);
  if (minute > 59) return fail(error, "minute %d is not 0 to 59", minute);
  if (second > 59) return fail(error, "second %d is not 0 to 59", second);
  const int64_t whole = day * seconds_per_day + hour * 3600 + minute * 60 + second;
  out->form = ValueText::Form::datetime;
  out->seconds = static_cast<double>(whole) + fraction;
  return true;
}

// YYYY-MM-DD (four to six digits of year), then perhaps 'T' or a blank and a time.
bool read_date(std::string_view text, ValueText* out, ValueError* error) {
  const size_t year_digits = digit_run(text, 0);
  size_t pos = year_digits;
  int32_t month = 0, day = 0;
  if (year_digits < 4 || year_digits > 6 || text[pos++] != '-' ||
      !fixed_digits(text, &pos, 2, &month) || pos >= text.size() || text[pos++] != '-' ||
      !fixed_digits(text, &pos, 2, &day)) {
    return fail(error, "expected an ISO date YYYY-MM-DD, e.g. 2004-03-05");
  }
  int64_t year = 0;
  for (size_t i = 0; i < year_digits; ++i) year = year * 10 + (text[i] - '0');
  if (month < 1 || month > 12) return fail(error, "month %d is not 1 to 12", month);
  if (day < 1 || day > days_in_month(year, month)) {
    return fail(error, "day %d is not a day of %04d-%02d", day, static_cast<int>(year), month);
  }
  out->day = host::days_from_civil(year, month, day);
  out->form = ValueText::Form::date;
  out->seconds = static_cast<double>(out->day * seconds_per_day);
  if (pos == text.size()) return true;
  if (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ') {
    return fail(error, "expected 'T' and a time after the date, or nothing");
  }
  return read_time(text, pos + 1, out->day, out, error);
}

// A date begins with its year's digits and a '-'; a number never has a '-'
// right after a digit.
bool looks_like_date(std::string_view text) {
  const size_t digits = digit_run(text, 0);
  return digits > 0 && digits < text.size() && text[digits] == '-';
}

}  // namespace

// The missing value, the number as written, or what a date or datetime counts
// in the unit asked for (date_count).
double ValueText::number_or(double missing, double date_count) const {
  switch (form) {
    case Form::missing:
      return missing;
    case Form::number:
      return number;
    case Form::date:
    case Form::datetime:
      return date_count;
  }
  return missing;
}

double ValueText::as_days(double missing) const {
  return number_or(missing, static_cast<double>(day));
}

double ValueText::as_seconds(double missing) const {
  return number_or(missing, seconds);
}

double ValueText::moment_seconds(double missing) const {
  if (form == Form::number) return number * static_cast<double>(seconds_per_day);
  return as_seconds(missing);
}

bool read_value_text(std::string_view text, ValueText* out, ValueError* error) {
  text = trimmed(text);
  *out = ValueText{};
  // An empty text is the missing value, as an empty cell is in a column.
  if (text.empty() || text == ".") return true;
  if (looks_like_date(text)) return read_date(text, out, error);
  out->form = ValueText::Form::number;
  return read_number(text, &out->number, error);
}

}  // namespace kvzdt::cli
