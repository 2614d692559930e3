// The host's calendar: proleptic Gregorian, day 0 = 1 January 1960, computed in
// O(1) by the days-from-civil and civil-from-days algorithms (no loops over
// years), exact for every day count the module can be given.
#pragma once

#include <stdint.h>

namespace kvzdt::host {

inline constexpr int64_t days_1970_to_1960 = -3653;  // 1960-01-01 is 3653 days before 1970-01-01

struct CivilDate {
  int64_t year;
  int32_t month;  // 1 to 12
  int32_t day;    // 1 to 31
};

// Day count (day 0 = 1960-01-01) of a date; months and days outside their
// ranges are not normalised and give meaningless results.
int64_t days_from_civil(int64_t year, int32_t month, int32_t day);
CivilDate civil_from_days(int64_t day_count);

// Years the host converts; date_to_ymd fails outside them.
inline constexpr int64_t first_year = 1;
inline constexpr int64_t last_year = 99999;

}  // namespace kvzdt::host
