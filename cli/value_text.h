// Reading the values a user types: day counts, counts of seconds, ISO dates
// and datetimes, and '.' for the missing value. Allocation-free, so that
// reading a million lines costs no more than the lines themselves.
#pragma once

#include <stdint.h>

#include <string_view>

namespace kvzdt::cli {

inline constexpr int64_t seconds_per_day = 86400;

struct ValueText {
  enum class Form { missing, number, date, datetime };
  Form form = Form::missing;
  double number = 0;   // Form::number: the number as written
  int64_t day = 0;     // Form::date and Form::datetime: day count (day 0 = 1960-01-01)
  double seconds = 0;  // Form::date: its midnight; Form::datetime: seconds since 1960-01-01

  // What a routine that takes a day count is given (a datetime gives its day).
  double as_days(double missing) const;
  // What a routine that takes a count of seconds is given: a plain number is
  // already seconds, a date is its midnight.
  double as_seconds(double missing) const;
  // For showing one moment in every format: a plain number is a day count, so
  // its seconds are the day count times 86400.
  double moment_seconds(double missing) const;

 private:
  double number_or(double missing, double date_count) const;
};

// Why a text is not a value, e.g. "month 13 is not 1 to 12".
struct ValueError {
  char text[256] = {};
};

// Reads one value; blanks and tabs around it are ignored. On failure returns
// false and fills *error.
bool read_value_text(std::string_view text, ValueText* out, ValueError* error);

}  // namespace kvzdt::cli
