// The host calendar: proleptic Gregorian, day 0 = 1 January 1960.
#include "host/calendar.h"

#include <gtest/gtest.h>

namespace kvzdt::host {
namespace {

TEST(Calendar, KnownDates) {
  struct Case {
    int64_t year;
    int32_t month, day;
    int64_t days;
  };
  // clang-format off
  const Case cases[] = {
      {1960, 1, 1, 0},
      {1960, 1, 4, 3},            // a Monday: the first weekday word
      {1959, 12, 31, -1},
      {1970, 1, 1, 3653},
      {2000, 1, 1, 14610},
      {2004, 3, 5, 16135},
      {1582, 10, 15, -137774},
      {1582, 10, 4, -137785},     // proleptic: no ten-day gap before 15 October 1582
      {1582, 1, 8, -138054},      // the first day the routines render
      {20000, 12, 26, 6589335},   // the last day the routines render
      {19999, 12, 31, 6588974},
      {1, 1, 1, -715509},
      {0, 12, 31, -715510},
      {-1, 3, 1, -716181},
      {99999, 12, 31, 35808374},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    EXPECT_EQ(days_from_civil(c.year, c.month, c.day), c.days);
    const calendar_date date = civil_from_days(c.days);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
  }
}

TEST(Calendar, LeapYears) {
  // Days in February: 29 in years divisible by 4, but not by 100 unless by 400.
  const struct {
    int64_t year;
    int64_t february_days;
  } cases[] = {{2004, 29}, {2003, 28}, {2000, 29}, {1900, 28},  {1600, 29},
               {1700, 28}, {4, 29},    {1, 28},    {99996, 29}, {99900, 28}};
  for (const auto& c : cases) {
    EXPECT_EQ(days_from_civil(c.year, 3, 1) - days_from_civil(c.year, 2, 1), c.february_days)
        << c.year;
    EXPECT_EQ(days_from_civil(c.year + 1, 1, 1) - days_from_civil(c.year, 1, 1),
              337 + c.february_days)
        << c.year;
  }
}

TEST(Calendar, FirstAndLastConvertedYears) {
  const int64_t first = days_from_civil(first_year, 1, 1);
  const int64_t last = days_from_civil(last_year, 12, 31);
  EXPECT_EQ(civil_from_days(first - 1).year, first_year - 1);
  EXPECT_EQ(civil_from_days(last + 1).year, last_year + 1);
  const calendar_date end = civil_from_days(last);
  EXPECT_EQ(end.year, 99999);
  EXPECT_EQ(end.month, 12);
  EXPECT_EQ(end.day, 31);
  // 400 Gregorian years always have 146097 days.
  EXPECT_EQ(days_from_civil(2400, 1, 1) - days_from_civil(2000, 1, 1), 146097);
}

// Every stride-th day of the whole converted range goes to a valid date and
// back, and the day after it is the next date of the calendar.
TEST(Calendar, RoundTripsOverTheWholeRange) {
  const int64_t first = days_from_civil(first_year, 1, 1);
  const int64_t last = days_from_civil(last_year, 12, 31);
  const int32_t month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int failures = 0;
  for (int64_t day = first; day <= last && failures < 10; day += 97) {
    const calendar_date date = civil_from_days(day);
    const calendar_date next = civil_from_days(day + 1);
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    const int32_t length = month_days[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
    const bool valid = date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= length;
    const bool back = days_from_civil(date.year, date.month, date.day) == day &&
                      days_from_civil_32(static_cast<int32_t>(date.year), date.month, date.day) ==
                          day;
    const bool follows =
        date.day < length
            ? next.year == date.year && next.month == date.month && next.day == date.day + 1
            : next.day == 1 &&
                  (date.month < 12 ? next.year == date.year && next.month == date.month + 1
                                   : next.year == date.year + 1 && next.month == 1);
    if (!valid || !back || !follows) {
      ++failures;
      ADD_FAILURE() << "day " << day << ": " << date.year << "-" << date.month << "-" << date.day;
    }
  }
}

}  // namespace
}  // namespace kvzdt::host
