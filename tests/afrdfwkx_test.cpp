// AFRDFWKX: the weekday, alone or followed by the date. The catalog's
// wkx_breaks choose one of six layouts by the width and give the leading mode
// of the numbers; the weekday comes from the value truncated toward zero.
#include <gtest/gtest.h>

#include <string>

#include "formats/layout_tables.h"
#include "tests/support/routine_checks.h"

namespace kvzdt::test {
namespace {

const double september_23_2004 = day_of(2004, 9, 23);  // a Thursday: Do, Donderdag

// Record 4 of the shipped catalog with other break numbers (or none).
host::Catalog with_breaks(const std::string& breaks) {
  return shipped_with({{record_message(preferred_language, 4), "4 2 0 40 0 27 0 0 " + breaks}});
}

void expect_fields(Session& session, const DayField* begin, const DayField* end) {
  expect_day_fields(session, format_afrdfwkx, begin, end);
}

TEST(Afrdfwkx, EachLayoutFromItsBoundToOneBelowTheNext) {
  // Shipped breaks: mode 0, layouts from 2, 9, 12, 14, 21 and 27.
  const DayField cases[] = {
      {march_5_2004, 1, " "},  // below layout 1
      {september_23_2004, 2, "Do"},
      {march_5_2004, 8, "      Vr"},
      {september_23_2004, 9, "Donderdag"},
      {march_5_2004, 11, "     Vrydag"},
      {september_23_2004, 12, "Do 23 Sep 04"},
      {march_5_2004, 13, "  Vr 5 Mrt 04"},  // the day takes one place under mode 0
      {september_23_2004, 14, "Do 23 Sep 2004"},
      {march_5_2004, 20, "       Vr 5 Mrt 2004"},
      {september_23_2004, 21, "Donderdag 23 Sep 2004"},
      {march_5_2004, 26, "         Vrydag 5 Mrt 2004"},
      {september_23_2004, 27, "Donderdag 23 September 2004"},
      {march_5_2004, 40, std::string(21, ' ') + "Vrydag 5 Maart 2004"},
  };
  Session session;
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfwkx, BreakNumbersThatDoNotIncrease) {
  struct BreakCase {
    const char* breaks;
    DayField field;
  };
  const BreakCase cases[] = {
      // None supplied: all 0, every width from 0 takes layout 6.
      {"", {march_5_2004, 19, "Vrydag 5 Maart 2004"}},
      {"", {march_5_2004, 0, ""}},
      // Layouts 1, 3 and 5 hold no width; layout 4 wins where 6 would too.
      {"0 5 3 12 12 30 20", {march_5_2004, 2, "  "}},
      {"0 5 3 12 12 30 20", {march_5_2004, 3, "Vry"}},
      {"0 5 3 12 12 30 20", {march_5_2004, 11, "     Vrydag"}},
      {"0 5 3 12 12 30 20", {march_5_2004, 12, "Vr 5 Mrt 200"}},
      {"0 5 3 12 12 30 20", {march_5_2004, 29, std::string(16, ' ') + "Vr 5 Mrt 2004"}},
      {"0 5 3 12 12 30 20", {march_5_2004, 30, std::string(11, ' ') + "Vrydag 5 Maart 2004"}},
  };
  for (const BreakCase& c : cases) {
    Session session(with_breaks(c.breaks));
    SCOPED_TRACE(c.breaks);
    expect_fields(session, &c.field, &c.field + 1);
  }
}

TEST(Afrdfwkx, LeadingModeOfTheDayButNotOfTheTwoDigitYear) {
  struct ModeCase {
    const char* mode;
    const char* layout_3;
    const char* layout_4;
  };
  const ModeCase cases[] = {
      {"0", " Vr 5 Mrt 04", " Vr 5 Mrt 2004"}, {"1", "Vr  5 Mrt 04", "Vr  5 Mrt 2004"},
      {"2", "Vr 05 Mrt 04", "Vr 05 Mrt 2004"}, {"3", " Vr 5 Mrt 04", " Vr 5 Mrt 2004"},
      {"4", "Vr  5 Mrt 04", "Vr  5 Mrt 2004"}, {"65535", "Vr  5 Mrt 04", "Vr  5 Mrt 2004"},
  };
  for (const ModeCase& c : cases) {
    Session session(with_breaks(std::string(c.mode) + " 2 9 12 14 21 27"));
    EXPECT_EQ(session.text(format_afrdfwkx, march_5_2004, 12), c.layout_3) << "mode " << c.mode;
    EXPECT_EQ(session.text(format_afrdfwkx, march_5_2004, 14), c.layout_4) << "mode " << c.mode;
  }
}

TEST(Afrdfwkx, TwoDigitAndFourDigitYears) {
  const DayField cases[] = {
      {day_of(2000, 9, 28), 12, "Do 28 Sep 00"},
      {day_of(10000, 1, 1), 12, " Sa 1 Jan 00"},  // the two-digit year is shown normally
      {day_of(10000, 1, 1), 14, " Sa 1 Jan ****"},
  };
  Session session;
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfwkx, WeekdayOfTheValueTruncatedTowardZero) {
  // Layout 2, the full weekday alone; layout 1 the short one.
  struct WeekdayCase {
    double value;
    const char* full;
    const char* short_word;
  };
  const WeekdayCase cases[] = {
      {3, "  Maandag", "Ma"},           {10, "  Maandag", "Ma"},   {-4, "  Maandag", "Ma"},
      {0, "   Vrydag", "Vr"},           {-1, "Donderdag", "Do"},   {-0.5, "   Vrydag", "Vr"},
      {2.5, "   Sondag", "So"},         {-6.5, " Saterdag", "Sa"}, {lowest_day, "   Vrydag", "Vr"},
      {highest_day, "  Dinsdag", "Di"},
  };
  Session session;
  for (const WeekdayCase& c : cases) {
    EXPECT_EQ(session.text(format_afrdfwkx, c.value, 9), c.full) << "value " << c.value;
    EXPECT_EQ(session.text(format_afrdfwkx, c.value, 2), c.short_word) << "value " << c.value;
  }
}

TEST(Afrdfwkx, ShortMonthsInTitleCase) {
  const DayField cases[] = {
      {march_5_2004, 14, " Vr 5 Mrt 2004"},
      {day_of(2004, 4, 1), 14, " Do 1 apr 2004"},  // a lower-case first letter stays
  };
  Session session(with_short_months("Jan Feb MRT aPR Mei Jun Jul Aug Sep Okt Nov Des"));
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfwkx, JoiningWordsAreWrittenAsStored) {
  // Word 38 empty, 39 ", ", 40 two blanks, 41 empty, 42 "x", 43 "y".
  Session session(shipped_with({{word_message(preferred_language, 5), "!!, !  !!x!y!/"}}));
  const DayField cases[] = {
      {march_5_2004, 12, "Vr5, Mrt  04"},
      {march_5_2004, 21, "   Vrydag5, Mrt  2004"},
      {march_5_2004, 27, "         Vrydag5xMaarty2004"},
  };
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfwkx, TextLongerThanTheWorkAreaKeepsItsFirst80Bytes) {
  // Layout 6 with a 70-byte word 41: the day number crosses byte 80.
  const std::string dashes(70, '-');
  Session session(
      shipped_with({{word_message(preferred_language, 5), "! ! ! !" + dashes + "! ! !/"}}));
  const std::string first_80 = "Donderdag" + dashes + "2";
  const DayField cases[] = {
      {september_23_2004, 85, std::string(5, ' ') + first_80},
      {september_23_2004, work_area_size, first_80},
  };
  expect_fields(session, std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace kvzdt::test
