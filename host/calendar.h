// The host's calendar: proleptic Gregorian, day 0 = 1 January 1960, computed in
// O(1) by the days-from-civil and civil-from-days algorithms (no loops over
// years), exact for every day count the module can be given.
#pragma once

#include <stdint.h>

namespace kvzdt::host {

inline constexpr int64_t days_1970_to_1960 = -3653;  // 1960-01-01 is 3653 days before 1970-01-01

// A date of the calendar: the same year, month and day the module's routines
// hold in a civil_date (formats/protocol.h), with room for the year of any
// 64-bit day count.
struct calendar_date {
  int64_t year;
  int32_t month;  // 1 to 12
  int32_t day;    // 1 to 31
};

// Day count (day 0 = 1960-01-01) of a date; months and days outside their
// ranges are not normalised and give meaningless results.
int64_t days_from_civil(int64_t year, int32_t month, int32_t day);
calendar_date civil_from_days(int64_t day_count);

// civil_from_days for a 32-bit day count, inline, for the host's hot path:
// from 1 March of year 0 on (every day the host converts) the same steps run
// on 32-bit unsigned numbers, whose divisions by constants are multiplications
// (on a 32-bit target the 64-bit ones are calls into the runtime). Earlier
// days take civil_from_days. Gives exactly what civil_from_days gives.
inline calendar_date civil_from_days_32(int32_t day_count) {
  constexpr int64_t era_start_to_1960 = 719468 + days_1970_to_1960;  // from 0000-03-01
  const int64_t shifted = static_cast<int64_t>(day_count) + era_start_to_1960;
  if (shifted < 0) return civil_from_days(day_count);
  const uint32_t z = static_cast<uint32_t>(shifted);
  const uint32_t era = z / 146097u;
  const uint32_t day_of_era = z - era * 146097u;  // 0 to 146096
  const uint32_t year_of_era =
      (day_of_era - day_of_era / 1460u + day_of_era / 36524u - day_of_era / 146096u) / 365u;
  const uint32_t day_of_year =
      day_of_era - (365u * year_of_era + year_of_era / 4u - year_of_era / 100u);  // 0 to 365
  const uint32_t march_month = (5u * day_of_year + 2u) / 153u;                    // March = 0
  const int32_t day = static_cast<int32_t>(day_of_year - (153u * march_month + 2u) / 5u + 1u);
  const int32_t month =
      static_cast<int32_t>(march_month < 10u ? march_month + 3u : march_month - 9u);
  const int32_t year = static_cast<int32_t>(year_of_era + era * 400u) + (month <= 2 ? 1 : 0);
  return calendar_date{year, month, day};
}

// days_from_civil for the years 1 to 99999 (every year the host converts),
// inline and in 32-bit unsigned arithmetic, for the tool's reader of texts:
// gives exactly what days_from_civil gives for them.
inline int32_t days_from_civil_32(int32_t year, int32_t month, int32_t day) {
  const uint32_t y = static_cast<uint32_t>(year) - (month <= 2 ? 1u : 0u);  // from 0000-03-01
  const uint32_t era = y / 400u;
  const uint32_t year_of_era = y - era * 400u;  // 0 to 399
  const uint32_t march_month = static_cast<uint32_t>(month > 2 ? month - 3 : month + 9);
  const uint32_t day_of_year = (153u * march_month + 2u) / 5u + static_cast<uint32_t>(day) - 1u;
  const uint32_t day_of_era =
      year_of_era * 365u + year_of_era / 4u - year_of_era / 100u + day_of_year;  // 0 to 146096
  constexpr int32_t era_start_to_1960 = 719468 + static_cast<int32_t>(days_1970_to_1960);
  return static_cast<int32_t>(era * 146097u + day_of_era) - era_start_to_1960;
}

// Years the host converts; date_to_ymd fails outside them.
inline constexpr int64_t first_year = 1;
inline constexpr int64_t last_year = 99999;

}  // namespace kvzdt::host
