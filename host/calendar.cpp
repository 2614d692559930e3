// Proleptic Gregorian calendar arithmetic after Howard Hinnant's
// days_from_civil / civil_from_days: the year is split into 400-year eras of
// 146097 days, and within an era a year starts on 1 March so that the leap day
// falls at its end. Everything is integer arithmetic: no loops, no floating
// point, exact for any day count. Days from 1 March of year 0 that fit 32 bits
// take the 32-bit steps of civil_from_days_32 (calendar.h); the rest 64 bits.
#include "host/calendar.h"

namespace kvzdt::host {
namespace {

// Days from 0000-03-01 (the start of era 0) to 1970-01-01.
constexpr int64_t era_start_to_1970 = 719468;
constexpr int64_t days_per_era = 146097;

// Floor division for a possibly negative dividend and a positive divisor.
constexpr int64_t floor_div(int64_t a, int64_t b) {
  return (a >= 0 ? a : a - (b - 1)) / b;
}

}  // namespace

int64_t days_from_civil(int64_t year, int32_t month, int32_t day) {
  year -= month <= 2 ? 1 : 0;  // January and February belong to the year before
  const int64_t era = floor_div(year, 400);
  const int64_t year_of_era = year - era * 400;                       // 0 to 399
  const int64_t march_month = month > 2 ? month - 3 : month + 9;      // March = 0
  const int64_t day_of_year = (153 * march_month + 2) / 5 + day - 1;  // 0 to 365
  const int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;  // 0 to 146096
  const int64_t days_since_1970 = era * days_per_era + day_of_era - era_start_to_1970;
  return days_since_1970 - days_1970_to_1960;
}

calendar_date civil_from_days(int64_t day_count) {
  const int64_t z = day_count + days_1970_to_1960 + era_start_to_1970;
  if (z >= 0 && day_count <= INT32_MAX) return civil_from_days_32(static_cast<int32_t>(day_count));
  const int64_t era = floor_div(z, days_per_era);
  const int64_t day_of_era = z - era * days_per_era;  // 0 to 146096
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t march_month = (5 * day_of_year + 2) / 153;  // March = 0
  const int32_t day = static_cast<int32_t>(day_of_year - (153 * march_month + 2) / 5 + 1);
  const int32_t month = static_cast<int32_t>(march_month < 10 ? march_month + 3 : march_month - 9);
  const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return calendar_date{year, month, day};
}

}  // namespace kvzdt::host
