// The calendar arithmetic the benchmark's own renderers use, inline and
// branch-light: civil-from-days for a day count (day 0 = 1 January 1960),
// the weekday index the formats use, and the split of a datetime in seconds.
// Exact for every day count of the module's day range.
#pragma once

#include <stdint.h>

namespace kvzdt::bench {

struct plain_date {
  int32_t year;
  int32_t month;  // 1 to 12
  int32_t day;    // 1 to 31
};

// Days from 1 March of year 0 to 1 January 1960.
inline constexpr int32_t days_0000_03_01_to_1960 = 719468 - 3653;

// Every day count of the day range lies after 1 March of year 0, so the
// arithmetic runs on unsigned numbers (cheaper divisions) without an era sign.
inline plain_date civil_from_day_count(int32_t day_count) {
  const uint32_t z = static_cast<uint32_t>(day_count + days_0000_03_01_to_1960);
  const uint32_t era = z / 146097;
  const uint32_t day_of_era = z - era * 146097;
  const uint32_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const uint32_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const uint32_t month_from_march = (5 * day_of_year + 2) / 153;
  plain_date date;
  date.day = static_cast<int32_t>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  date.month =
      static_cast<int32_t>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  date.year = static_cast<int32_t>(year_of_era + era * 400) + (date.month <= 2 ? 1 : 0);
  return date;
}

// (t - 3) mod 7 in 0 to 6: 0 is the weekday of day count 3 (a Monday).
inline int32_t weekday_of_day_count(int32_t day_count) {
  const int32_t r = (day_count - 3) % 7;
  return r < 0 ? r + 7 : r;
}

// A datetime in seconds split into its day count (rounded down) and the
// seconds into that day, 0 to below 86400. Exact for the values the sweeps
// give (whole eighths of a second).
struct plain_datetime {
  int32_t day_count;
  double second_of_day;
};

inline plain_datetime split_datetime(double seconds) {
  int32_t day = static_cast<int32_t>(seconds / 86400.0);
  double rest = seconds - 86400.0 * day;
  if (rest < 0) {
    rest += 86400.0;
    --day;
  }
  return {day, rest};
}

}  // namespace kvzdt::bench
